; The start every benchmark program shares, included at its load address
; 0x140D: the two bytes there jump over to the entry at 0x140F, so the
; program runs the same whether a boot ROM enters it at 0x140D or 0x140F;
; with interrupts off it sets the stack, the printer strobe and lamps, the
; sound chip's mixer, volume and interrupt mask (psg_setup, three pairs)
; and the video processor's registers (vdp_setup) of the including program.

        jr start

start:  di
        ld sp, 0xbff0
        ld a, 0x04                 ; printer strobe idle high, lamps off
        out (CONTROL), a
        ld hl, psg_setup
        ld b, 3
        call psg_table
        ld hl, vdp_setup
        ld b, (vdp_end - vdp_setup) / 2
        call vdp_table
