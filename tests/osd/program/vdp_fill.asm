; A NABU PC program whose every frame changes more of the video memory
; than a few thousand bytes: in "GRAPHIC 4" each round waits for the frame
; flag, waits for the last fill to end (CE), then has the command engine
; fill by byte (HMMV) 256 x 160 pixels, 20,480 bytes, in the round's
; colour, from a line that moves down with the round, so that the fill
; runs on amid the frame's display.  Interrupts stay off; the program
; polls the status registers.
;
; Loaded at 0x140D by the boot ROM from the network image vdp_fill.npz the
; build makes; the two bytes there jump over to the entry.  Keeps its
; round count at ROUND (0xC000).
;
; Assembled after a file that gives R#9, MODE3_AT_START (the build writes
; it: 0x00 for NTSC without interlace; 0x02 PAL, 0x0c interlaced).

VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
ROUND:   equ 0xc000
HMMV:    equ 0xc0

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

round:  ; the frame flag: status 0
        xor a
        call status_at
frame:  in a, (VDPCTL)
        rlca
        jr nc, frame
        call wait_ce

        ld a, (ROUND)
        inc a
        ld (ROUND), a
        ; the colour of both pixels of a byte, and the first line
        ld b, a
        and 0x0f
        ld c, a
        rlca
        rlca
        rlca
        rlca
        or c
        ld (fill + 8), a           ; CLR
        ld a, b
        and 0x1f
        ld (fill + 2), a           ; DY
        ld hl, fill - 4
        call issue
        jr round

; the 15 bytes at HL into R#32 to R#46
issue:  ld d, 0x80 + 32
        ld b, 15
iss:    ld a, (hl)
        out (VDPCTL), a
        ld a, d
        out (VDPCTL), a
        inc hl
        inc d
        djnz iss
        ret

; the status register A behind the status port
status_at:
        out (VDPCTL), a
        ld a, 0x80 + 15
        out (VDPCTL), a
        ret

; until the command ends (S#2 bit 0, CE); status 0 behind the port after
wait_ce:
        ld a, 2
        call status_at
wce:    in a, (VDPCTL)
        rrca
        jr c, wce
        xor a
        jr status_at

; (value, 0x80 + register) pairs
setup:
        defb 0x06, 0x80            ; R0: GRAPHIC 4
        defb 0x40, 0x81            ; R1: display on, no interrupts
        defb 0x1f, 0x82            ; R2: page 0
        defb 0x04, 0x87            ; R7: backdrop 4
        defb 0x0a, 0x88            ; R8: 64K VRAM, sprites off
        defb MODE3_AT_START, 0x89  ; R9
        defb 0x00, 0x8e            ; R14: VRAM page 0
        defb 0x00, 0x92            ; R18: no adjust
        defb 0x00, 0x97            ; R23: no scroll
        defb 0x00, 0x8f            ; R15: status register 0
setup_end:

; R#32 to R#46: SX, SY, DX, DY, NX, NY (low byte, high byte each), CLR,
; ARG, CMD
        defw 0, 0                  ; SX and SY, unused
fill:   defw 0, 0, 256, 160
        defb 0, 0, HMMV
