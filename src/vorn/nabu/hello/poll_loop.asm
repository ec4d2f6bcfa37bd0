; A benchmark program shaped like a real BIOS's wait loop: each round calls
; a countdown step, a routine that selects a sound chip register, writes
; its output port (the interrupt mask) and reads its input port (the
; interrupt status), and a 32-bit pass counter in RAM.  The video
; processor's display is on; its frame interrupt runs in interrupt mode 2
; through a handler that reads the status register and counts frames.
;
; Loaded at 0x140D; the two bytes there jump to the entry at 0x140F, so the
; program runs the same whether a boot ROM enters it at 0x140D or 0x140F.
; It sets every video, sound and interrupt register it relies on; the
; including program chooses the screen (TEXT1, bench_screen.asm).

VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
IRQMASK: equ 0x10              ; the video interrupt only

        org 0x140d
        include "bench_start.asm"
        ld a, vectors >> 8
        ld i, a
        im 2
        ld de, 1000
        ei

loop:   call step
        call poll_irq
        call count
        jr loop

; the countdown: DE down to 0, then again from 1000
step:   dec de
        ld a, d
        or e
        ret nz
        ld de, 1000
        ret

; the interrupt mask written, the interrupt status read
poll_irq:
        ld a, 14
        out (PSGADDR), a
        ld a, IRQMASK
        out (PSGDATA), a
        ld a, 15
        out (PSGADDR), a
        in a, (PSGDATA)
        ret

        include "bench_common.asm"

psg_setup:
        defb 7, 0x7f               ; mixer: all off, port A out, port B in
        defb 8, 0x00               ; volume A off
        defb 14, IRQMASK
        include "bench_screen.asm"

FRAMES: defw 0
PASSES: defw 0, 0

; the interrupt vectors at the next 256-byte boundary: HCCA receive,
; HCCA send, keyboard, video, then the option cards
        defs ((($ + 255) / 256) * 256) - $, 0
vectors:
        defw other_isr, other_isr, other_isr, vdp_isr
        defw other_isr, other_isr, other_isr, other_isr
