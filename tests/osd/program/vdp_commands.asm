; A NABU PC program that keeps the video processor's command engine busy:
; in "GRAPHIC 4" each round waits for the frame flag, then runs every kind
; of command one after another, each waited for (CE), with its place,
; colour and size moved by the round's count: a fill by byte (HMMV), a
; logical copy (LMMM), a logical fill (LMMV), copies by byte (HMMM) and
; by row (YMMM), a search (SRCH) whose result places a line (LINE), a
; point read (POINT) whose colour a point write (PSET) takes, bytes and
; pixels the processor feeds (HMMC, LMMC) and pixels it reads (LMCM) into
; a sum that colours the next round's fill.  Amid the round the vertical
; scroll (R#23) and the display adjust (R#18) change.  Interrupts stay
; off; the program polls the status registers.
;
; Loaded at 0x140D by the boot ROM from the network image vdp_commands.npz
; the build makes; the two bytes there jump over to the entry.  Keeps its
; round count at ROUND (0xC000) and the transfer sum at SUM (0xC001).

VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
ROUND:   equ 0xc000
SUM:     equ 0xc001
FOUND:   equ 0xc002
READ:    equ 0xc003

HMMC:    equ 0xf0
YMMM:    equ 0xe0
HMMM:    equ 0xd0
HMMV:    equ 0xc0
LMMC:    equ 0xb0
LMCM:    equ 0xa0
LMMM:    equ 0x90
LMMV:    equ 0x80
LINE:    equ 0x70
SRCH:    equ 0x60
PSET:    equ 0x50
POINT:   equ 0x40
TIMP:    equ 0x08
XOR:     equ 0x03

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
        ld (SUM), a
        ; the screen cleared, the first 16 KB, by HMMV
        ld hl, clear
        call issue
        call wait_ce

round:  ; the frame flag: status 0
        xor a
        call status_at
frame:  in a, (VDPCTL)
        rlca
        jr nc, frame

        ld a, (ROUND)
        inc a
        ld (ROUND), a

        ; HMMV: a 32 x 24 fill, coloured by the last round's sum
        ld hl, c_hmmv
        ld a, (ROUND)
        add a, a
        add a, a
        and 0xbe
        ld (hl), a                 ; DX
        ld a, (ROUND)
        and 0x3f
        ld (c_hmmv + 2), a         ; DY
        ld a, (SUM)
        ld (c_hmmv + 8), a         ; CLR
        ld hl, c_hmmv - 4
        call issue
        call wait_ce

        ; LMMM: 24 x 16 from the fill, moved, with TIMP
        ld a, (ROUND)
        rrca
        and 0x7f
        ld (c_lmmm + 4), a         ; DX
        ld a, (ROUND)
        cpl
        and 0x3f
        add a, 0x30
        ld (c_lmmm + 6), a         ; DY
        ld hl, c_lmmm
        call from_fill

        ; the vertical scroll and the display adjust, while LMMM runs
        ld a, (ROUND)
        out (VDPCTL), a
        ld a, 0x80 + 23
        out (VDPCTL), a
        ld a, (ROUND)
        and 0x33
        out (VDPCTL), a
        ld a, 0x80 + 18
        out (VDPCTL), a
        call wait_ce

        ; LMMV: a 16 x 16 XOR square
        ld a, (ROUND)
        add a, 0x60
        ld (c_lmmv + 4), a         ; DX
        ld a, (ROUND)
        and 0x1f
        add a, 0x40
        ld (c_lmmv + 6), a         ; DY
        ld hl, c_lmmv
        call issue
        call wait_ce

        ; HMMM: 32 x 16 upwards (DIY)
        ld a, (ROUND)
        and 0x7e
        ld (c_hmmm + 4), a         ; DX
        ld hl, c_hmmm
        call issue
        call wait_ce

        ; YMMM: 8 rows from x = 200 to the right edge
        ld a, (ROUND)
        and 0x0f
        add a, 0x20
        ld (c_ymmm + 2), a         ; SY
        add a, 0x30
        ld (c_ymmm + 6), a         ; DY
        ld hl, c_ymmm
        call issue
        call wait_ce

        ; SRCH: along a row of the fill for a pixel of another colour
        ld a, (ROUND)
        and 0x7f
        ld (c_srch), a             ; SX
        ld a, (c_hmmv + 2)
        add a, 4
        ld (c_srch + 2), a         ; SY
        ld a, (ROUND)
        and 0x0f
        ld (c_srch + 12), a        ; CLR
        ld hl, c_srch
        call issue
        call wait_ce
        ld a, 8
        call status_at
        in a, (VDPCTL)
        ld (FOUND), a

        ; LINE from the place found, 100 long, 30 short
        ld (c_line + 4), a         ; DX
        ld a, (ROUND)
        and 0x3f
        add a, 0x10
        ld (c_line + 6), a         ; DY
        ld a, (ROUND)
        rrca
        rrca
        and 0x0f
        or 1
        ld (c_line + 12), a        ; CLR
        ld hl, c_line
        call issue
        call wait_ce

        ; POINT at the line's start, PSET of its colour beside the copy
        ld a, (FOUND)
        ld d, a
        ld a, (c_line + 6)
        ld e, a
        ld hl, c_point
        call issue_from
        ld a, 7
        call status_at
        in a, (VDPCTL)
        ld (READ), a
        ld (c_pset + 12), a        ; CLR
        ld a, (ROUND)
        ld (c_pset + 4), a         ; DX
        ld hl, c_pset
        call issue

        ; HMMC: 16 x 4 pixels (32 bytes) from the program's bytes
        ld a, (ROUND)
        and 0x7e
        add a, 0x40
        ld (c_hmmc + 4), a         ; DX
        ld d, 0x15
        ld a, (ROUND)
        ld e, a
        ld hl, c_hmmc
        call transfer

        ; LMMC: 12 x 3 pixels, XOR
        ld a, (ROUND)
        and 0x3f
        add a, 0x80
        ld (c_lmmc + 4), a         ; DX
        ld d, 0x16
        ld a, (ROUND)
        ld e, a
        ld hl, c_lmmc
        call transfer

        ; LMCM: 20 x 3 pixels of the fill read back into the sum
        ld a, 7
        call status_at
        in a, (VDPCTL)             ; TR cleared
        ld hl, c_lmcm
        call from_fill
        ld c, 0
take:   ld a, 2
        call status_at
        in a, (VDPCTL)
        ld b, a
        ld a, 7
        call status_at
        in a, (VDPCTL)
        add a, c
        rlca
        ld c, a
        bit 0, b
        jr nz, take
        ld a, (ROUND)
        add a, c
        ld (SUM), a
        jp round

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

; the command at HL with its source at the fill's place
from_fill:
        ld a, (c_hmmv)
        ld d, a
        ld a, (c_hmmv + 2)
        ld e, a
; the command at HL with its source at (D, E)
issue_from:
        ld (hl), d
        inc hl
        inc hl
        ld (hl), e
        dec hl
        dec hl
        jr issue

; the transfer at HL fed from DE: its first byte in CLR at the start, the
; others as TR asks for them
transfer:
        ld a, (de)
        inc de
        push hl
        ld bc, 12
        add hl, bc
        ld (hl), a
        pop hl
        push de
        call issue
        pop hl
        ; falls into feed

; bytes from HL into R#44 each time TR asks for one, until the command
; ends
feed:   ld a, 2
        call status_at
fwait:  in a, (VDPCTL)
        bit 0, a
        ret z
        rlca
        jr nc, fwait
        ld a, (hl)
        inc hl
        out (VDPCTL), a
        ld a, 0x80 + 44
        out (VDPCTL), a
        jr fwait

; the status register A behind the status port
status_at:
        out (VDPCTL), a
        ld a, 0x80 + 15
        out (VDPCTL), a
        ret

; until the command ends (S#2 bit 0, CE)
wait_ce:
        ld a, 2
        call status_at
wce:    in a, (VDPCTL)
        rrca
        jr c, wce
        ret

setup:
        defb 0x06, 0x80            ; R0: GRAPHIC 4
        defb 0x40, 0x81            ; R1: display on, no interrupts
        defb 0x1f, 0x82            ; R2: page 0
        defb 0x00, 0x87            ; R7: backdrop 0
        defb 0x0a, 0x88            ; R8: sprites off
        defb 0x00, 0x89            ; R9: 192 lines, 60 Hz
        defb 0x00, 0x8e            ; R14: VRAM page 0
        defb 0x00, 0x92            ; R18: no adjust
        defb 0x00, 0x97            ; R23: no scroll
setup_end:

; R#32 to R#46 of each command: SX, SY, DX, DY, NX, NY (low byte, high
; byte each), CLR, ARG, CMD
clear:  defw 0, 0, 0, 0, 256, 128
        defb 0x44, 0, HMMV
        defw 0, 0                  ; c_hmmv's SX and SY
c_hmmv: defw 0, 0, 32, 24
        defb 0, 0, HMMV
c_lmmm: defw 0, 0, 0, 0, 24, 16
        defb 0, 0, LMMM | TIMP
c_lmmv: defw 0, 0, 0, 0, 16, 16
        defb 0x0b, 0, LMMV | XOR
c_hmmm: defw 0, 100, 0, 120, 32, 16
        defb 0, 0x08, HMMM         ; DIY
c_ymmm: defw 0, 0, 200, 0, 0, 8
        defb 0, 0, YMMM
c_srch: defw 0, 0, 0, 0, 0, 0
        defb 0, 0x02, SRCH         ; EQ: the first pixel of another colour
c_line: defw 0, 0, 0, 0, 100, 30
        defb 0, 0, LINE
c_point: defw 0, 0, 0, 0, 0, 0
        defb 0, 0, POINT
c_pset: defw 0, 0, 0, 120, 0, 0
        defb 0, 0, PSET
c_hmmc: defw 0, 0, 0, 90, 16, 4
        defb 0, 0, HMMC
c_lmmc: defw 0, 0, 0, 100, 12, 3
        defb 0, 0, LMMC | XOR
c_lmcm: defw 0, 0, 0, 0, 20, 3
        defb 0, 0, LMCM
