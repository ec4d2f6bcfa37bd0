; A benchmark program of short block instructions: each pass makes 256
; INIRs or OTIRs of two rounds each (B = 2), then counts the pass and
; opens a short window for interrupts.  The including program chooses the
; instruction (INPUT: 0 gives OTIR of an address pair to the video
; processor's control port, VRAM 0x0000 set up for writing each time; 1
; gives INIR of two VRAM bytes from its data port into RAM, the read
; address moving on by two each time).  Graphic 1 with its sprites off;
; the frame interrupt runs in interrupt mode 2 through the handler that
; reads the status register and counts frames.

TEXT1:   equ 0
VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
IRQMASK: equ 0x10              ; the video interrupt only
BUFFER:  equ 0x8000            ; where INIR stores its two bytes

        org 0x140d
        include "bench_start.asm"
        ld a, vectors >> 8
        ld i, a
        im 2
 if INPUT
        ; VRAM 0x0000 for reading
        xor a
        out (VDPCTL), a
        out (VDPCTL), a
 endif

loop:   ld d, 0                    ; 256 instructions a pass
pairs:
 if INPUT
        ld hl, BUFFER
        ld b, 2
        ld c, VDPDATA
        inir
 else
        ld hl, pair
        ld b, 2
        ld c, VDPCTL
        otir
 endif
        dec d
        jr nz, pairs
        call count
        ; the interrupt window
        ei
        nop
        di
        jr loop

pair:   defb 0x00, 0x40            ; VRAM 0x0000 for writing

        include "bench_common.asm"

        include "bench_end.asm"
