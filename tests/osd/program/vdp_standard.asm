; A NABU PC program whose video standard changes amid a frame: in Graphic
; 1 each round waits for the frame flag, moves every name of its 768-byte
; name table on by one in RAM and sends the table to the video memory with
; three OTIRs, which end amid the next frame's display, then gives the
; border (R#7's backdrop) the round's colour; after the send of every 37th
; round it flips R#9's NTSC/PAL bit there, so that the chip takes the
; other standard at that frame's end.  Every row of the picture, the
; border below the NTSC frame's included, changes from frame to frame.
; Interrupts stay off; the program polls the status register.
;
; Loaded at 0x140D by the boot ROM from the network image vdp_standard.npz
; the build makes; the two bytes there jump over to the entry.  Keeps its
; round count (0 to 36) at ROUND (0xC000) and R#9 at MODE3 (0xC001).
;
; Assembled after a file of two values (the build writes it): R#9 at the
; start, MODE3_AT_START (0x00: NTSC without interlace), and the bits of
; R#9 flipped every 37th round, STANDARD_FLIP (0x02, the NTSC/PAL bit; 0
; for a program that keeps its standard, PAL or interlaced, throughout).

VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
ROUND:   equ 0xc000
MODE3:   equ 0xc001
TABLE:   equ 0xc400            ; the name table in RAM
NAMES:   equ 0x1800            ; Graphic 1 name table
PATTERNS: equ 0x0000           ; Graphic 1 pattern table
COLOURS: equ 0x2000            ; Graphic 1 colour table
SOURCE:  equ 0x140d            ; patterns and colours: the program and what follows
ROUNDS:  equ 37

        org 0x140d
        jr start

start:  di
        ld sp, 0xbff0
        ld hl, setup
        ld b, (setup_end - setup) / 2
setreg: ld a, (hl)
        out (VDPCTL), a
        inc hl
        ld a, (hl)
        out (VDPCTL), a
        inc hl
        djnz setreg
        xor a
        ld (ROUND), a
        ld a, MODE3_AT_START
        ld (MODE3), a
        ; patterns and colours from the program's bytes
        ld de, PATTERNS
        ld c, 8                    ; 8 x 256 bytes
        call blocks
        ld de, COLOURS
        ld c, 1
        call blocks

round:  ; the frame flag: status 0 (R#15 is 0)
        in a, (VDPCTL)
        rlca
        jr nc, round

        ; every name one on
        ld hl, TABLE
        ld de, 768
next:   inc (hl)
        inc hl
        dec de
        ld a, d
        or e
        jr nz, next
        ; the table by three OTIRs
        ld a, NAMES & 0xff
        out (VDPCTL), a
        ld a, (NAMES >> 8) | 0x40
        out (VDPCTL), a
        ld hl, TABLE
        ld bc, VDPDATA             ; B = 0: 256 bytes each
        otir
        otir
        otir

        ; the backdrop (the border) coloured by the round
        ld a, (ROUND)
        or 0xf0
        out (VDPCTL), a
        ld a, 0x80 + 7
        out (VDPCTL), a
        ; every 37th round the other standard, amid this frame
        ld a, (ROUND)
        inc a
        cp ROUNDS
        jr nz, counted
        ld a, (MODE3)
        xor STANDARD_FLIP
        ld (MODE3), a
        out (VDPCTL), a
        ld a, 0x80 + 9
        out (VDPCTL), a
        xor a
counted:
        ld (ROUND), a
        jr round

; C blocks of 256 bytes from SOURCE on to VRAM at DE
blocks: ld a, e
        out (VDPCTL), a
        ld a, d
        or 0x40
        out (VDPCTL), a
        ld hl, SOURCE
        ld b, 0
        ld a, c
        ld c, VDPDATA
block:  otir
        dec a
        jr nz, block
        ret

; (value, 0x80 + register) pairs
setup:
        defb 0x00, 0x8f            ; R15: status register 0
        defb 0x00, 0x80            ; R0: Graphic 1
        defb 0x40, 0x81            ; R1: display on, no interrupt, Graphic 1
        defb 0x06, 0x82            ; R2: names at 0x1800
        defb 0x80, 0x83            ; R3: colours at 0x2000
        defb 0x00, 0x84            ; R4: patterns at 0x0000
        defb 0x36, 0x85            ; R5: sprite attributes at 0x1B00
        defb 0x07, 0x86            ; R6: sprite patterns at 0x3800
        defb 0xf4, 0x87            ; R7: white on blue
        defb 0x0a, 0x88            ; R8: 64K VRAM, sprites off
        defb MODE3_AT_START, 0x89  ; R9
        defb 0x00, 0x8a            ; R10: colours below 16K
        defb 0x00, 0x8b            ; R11: sprite attributes below 32K
        defb 0x00, 0x8e            ; R14: VRAM page 0
        defb 0x00, 0x92            ; R18: no display adjust
        defb 0x00, 0x97            ; R23: no vertical scroll
setup_end:
