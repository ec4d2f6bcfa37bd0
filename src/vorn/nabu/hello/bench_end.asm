; The end the tiles and streaming benchmark programs share: the sound chip's
; set-up, the screen (bench_screen.asm), the frame and pass counters, and the
; interrupt vectors at the next 256-byte boundary.
psg_setup:
        defb 7, 0x7e               ; mixer: tone A on, port A out, port B in
        defb 8, 0x0f               ; volume A
        defb 14, IRQMASK
        include "bench_screen.asm"

FRAMES: defw 0
PASSES: defw 0, 0

; HCCA receive, HCCA send, keyboard, video, then the option cards
        defs ((($ + 255) / 256) * 256) - $, 0
vectors:
        defw other_isr, other_isr, other_isr, vdp_isr
        defw other_isr, other_isr, other_isr, other_isr
