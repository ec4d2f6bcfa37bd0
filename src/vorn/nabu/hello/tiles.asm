; A benchmark program shaped like a game's main loop: it waits for the
; frame interrupt with HALT, then moves every name of its 768-byte name
; table on by one in RAM and sends the table to the video memory with three
; OTIRs of 256 bytes, every byte of it changed since the last frame.  Graphic
; 1 with its sprites off; the frame interrupt runs in interrupt mode 2
; through the handler that reads the status register and counts frames.
;
; Assembled at build time and packed as 000001.nabu into nabupc/tiles.npz.

TEXT1:   equ 0
VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
IRQMASK: equ 0x10              ; the video interrupt only
SOURCE:  equ 0x140d            ; the patterns: the program and what follows
TABLE:   equ 0x8400            ; the name table in RAM

        org 0x140d
        include "bench_start.asm"
        ld de, PATTERNS
        ld hl, SOURCE
        ld c, 8                    ; 8 x 256 bytes
        call blocks
        ld de, COLOURS
        ld hl, SOURCE
        ld c, 1
        call blocks
        ld a, vectors >> 8
        ld i, a
        im 2

loop:   ei
        halt                       ; the frame interrupt
        di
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
        call count
        jr loop

; C blocks of 256 bytes from HL to VRAM at DE
blocks: ld a, e
        out (VDPCTL), a
        ld a, d
        or 0x40
        out (VDPCTL), a
        ld b, 0
        ld a, c
        ld c, VDPDATA
block:  otir
        dec a
        jr nz, block
        ret

        include "bench_common.asm"

        include "bench_end.asm"
