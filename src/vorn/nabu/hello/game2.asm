; "game2": as a game does, HALTs for the video chip's frame interrupt (IM2),
; then uploads a changing 768-byte name table with three OTIRs, every frame
; (about 46 K changed VRAM bytes an emulated second).
VDPDATA: equ 0xA0
VDPCTL: equ 0xA1
PSGADDR: equ 0x41
PSGWR: equ 0x40
TABLE: equ 0xE000
HANDLER: equ 0xE1E1
BUF: equ 0x8000
        org 0x140D
        nop
        nop
start:  di
        ld sp, 0xE7F0
        ld a, 7
        out (PSGADDR), a
        ld a, 0x78
        out (PSGWR), a
        ld a, 14
        out (PSGADDR), a
        ld a, 0x10              ; interrupt mask: the VDP only
        out (PSGWR), a
        ld hl, vdpregs
        ld b, 4
vdpl:   ld a, (hl)
        inc hl
        out (VDPCTL), a
        ld a, (hl)
        inc hl
        out (VDPCTL), a
        djnz vdpl
        ld hl, BUF
        ld bc, 1100
        ld e, 0x5A
fill:   ld a, e
        rlca
        xor 0x1D
        add a, c
        ld e, a
        ld (hl), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, fill
        ld hl, TABLE
        ld de, TABLE + 1
        ld bc, 256
        ld (hl), HANDLER / 256
        ldir
        ld hl, hsrc
        ld de, HANDLER
        ld bc, hend - hsrc
        ldir
        ld a, TABLE / 256
        ld i, a
        im 2
        in a, (VDPCTL)
        ld e, 0
        ei
frame:  halt
        xor a
        out (VDPCTL), a
        ld a, 0x40
        out (VDPCTL), a
        ld l, e
        ld h, BUF / 256
        ld c, VDPDATA
        ld b, 0
        otir
        otir
        otir
        inc e
        jr frame
vdpregs:
        defb 0x00, 0x80, 0x60, 0x81, 0x0A, 0x88, 0x00, 0x89
hsrc:   push af
        in a, (VDPCTL)
        pop af
        ei
        reti
hend:
