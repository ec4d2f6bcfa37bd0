; A benchmark program that streams video memory: each pass sends 6 KiB to
; VRAM 0x0000 to 0x17FF (Graphic 1's pattern table and the memory after it)
; from a table in RAM, starting one byte further on than the pass before,
; so that every byte sent changes VRAM; then it counts the pass and opens a
; short window for interrupts.  The including program chooses how the bytes
; go (UNROLLED: 0 gives 24 OTIRs of 256 bytes, 1 gives 24 runs of 256
; unrolled OUTIs).  Graphic 1 with its sprites off; the frame interrupt
; runs in interrupt mode 2 through the handler that reads the status
; register and counts frames.

TEXT1:   equ 0
VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
IRQMASK: equ 0x10              ; the video interrupt only
TABLE:   equ 0x8000            ; 6 KiB and 256 bytes: byte i is 7 i + i / 256
TABLE_PAGES: equ 25
BLOCKS:  equ 24                ; 24 x 256 bytes a pass

        org 0x140d
        include "bench_start.asm"
        ; the table: consecutive bytes differ by 7 or 8, never by 0
        ld hl, TABLE
        ld d, TABLE_PAGES
        xor a
fill:   ld (hl), a
        add a, 7
        inc hl
        ld e, a
        ld a, l
        or a
        ld a, e
        jr nz, fill
        inc a
        dec d
        jr nz, fill
        ld a, vectors >> 8
        ld i, a
        im 2

loop:   ; VRAM 0x0000 for writing
        xor a
        out (VDPCTL), a
        ld a, 0x40
        out (VDPCTL), a
        ld a, (PASSES)
        ld l, a
        ld h, TABLE >> 8
        ld c, VDPDATA
        ld d, BLOCKS
send:
 if UNROLLED
        outi256
 else
        ld b, 0
        otir
 endif
        dec d
        jp nz, send
        call count
        ; the interrupt window
        ei
        nop
        di
        jp loop

        include "bench_common.asm"

        include "bench_end.asm"
