; A benchmark program shaped like a BIOS's idle wait: with interrupts off
; it polls the interrupt status through the sound chip's input port
; (register 15) and serves by hand what it finds pending there: the video
; processor's frame (its status read, the frame counted), a key (the
; keyboard UART's byte read and counted) or a byte from the network
; adapter (read and counted).  The video processor shows TEXT 1 with its
; display on; its frame flag is enabled as an interrupt, which the sound
; chip's output port (the interrupt mask) lets through to the status.
;
; Loaded at 0x140D; the two bytes there jump to the entry at 0x140F, so the
; program runs the same whether a boot ROM enters it at 0x140D or 0x140F.
; It sets every video, sound and interrupt register it relies on.
;
; Assembled at build time and packed as 000001.nabu into nabupc/idle.npz.

VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
HCCA:    equ 0x80
KBDDATA: equ 0x90
IRQMASK: equ 0xb0              ; network adapter byte, key, video
TEXT1:   equ 1

; the status nibble's priority code (bits 1 to 3) of each line served
CODE_HCCA: equ 0               ; network adapter byte received
CODE_KEY:  equ 2               ; keyboard byte received
CODE_VDP:  equ 3               ; video processor

        org 0x140d
        include "bench_start.asm"

; the wait: status bit 0 is set while an enabled line is pending
wait:   ld a, 15
        out (PSGADDR), a
        in a, (PSGDATA)
        rrca
        jr nc, wait
        and 7
        cp CODE_VDP
        jr z, frame
        cp CODE_KEY
        jr z, key
        cp CODE_HCCA
        jr nz, wait
        in a, (HCCA)
        ld hl, (BYTES)
        inc hl
        ld (BYTES), hl
        jr wait

frame:  in a, (VDPCTL)             ; status 0: clears the frame flag
        ld hl, (FRAMES)
        inc hl
        ld (FRAMES), hl
        jr wait

key:    in a, (KBDDATA)
        ld hl, (KEYS)
        inc hl
        ld (KEYS), hl
        jr wait

        include "bench_common.asm"

psg_setup:
        defb 7, 0x7f               ; mixer: all off, port A out, port B in
        defb 8, 0x00               ; volume A off
        defb 14, IRQMASK
        include "bench_screen.asm"

FRAMES: defw 0
KEYS:   defw 0
BYTES:  defw 0
PASSES: defw 0, 0
