; A benchmark program of steady work: each round copies 1 KiB with LDIR,
; runs 256 steps of 8-bit arithmetic and rotates, sends 256 bytes to the
; video memory with OTIR, writes two sound chip registers, counts the pass
; in a 32-bit counter in RAM and opens a short window for interrupts.  The
; video processor's display is on; its frame interrupt runs in interrupt
; mode 2 through a handler that reads the status register and counts
; frames.
;
; Loaded at 0x140D; the two bytes there jump to the entry at 0x140F, so the
; program runs the same whether a boot ROM enters it at 0x140D or 0x140F.
; It sets every video, sound and interrupt register it relies on; the
; including program chooses the screen (TEXT1, bench_screen.asm), whose
; pattern table gets the program's bytes and whose name table gets the
; copy.

VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00
IRQMASK: equ 0x10              ; the video interrupt only
SOURCE:  equ 0x140d            ; what LDIR copies: the program and what follows
COPY:    equ 0x8400

        org 0x140d
        include "bench_start.asm"
        ; patterns from the program's bytes, colours of its first 32
        ld de, PATTERNS
        ld hl, SOURCE
        ld c, 8                    ; 8 x 256 bytes
        call vram_blocks
        ld de, COLOURS
        ld hl, SOURCE
        ld c, 1
        call vram_blocks
        ld a, vectors >> 8
        ld i, a
        im 2

loop:   ; 1 KiB copied
        ld hl, SOURCE
        ld de, COPY
        ld bc, 1024
        ldir

        ; 256 steps of arithmetic and rotates
        ld b, 0
        ld a, (PASSES)
        ld c, a
        ld e, 0x5a
arith:  add a, b
        xor c
        rlca
        adc a, e
        ld e, a
        rrc c
        sub b
        rla
        and 0x7f
        or b
        djnz arith
        ld (RESULT), a
        ; the result shows at the pass's place in the copy sent below
        ld hl, PASSES
        ld l, (hl)
        ld h, COPY >> 8
        ld (hl), a

        ; 256 bytes to the name table
        ld a, NAMES & 0xff
        out (VDPCTL), a
        ld a, (NAMES >> 8) | 0x40
        out (VDPCTL), a
        ld hl, COPY
        ld bc, VDPDATA             ; B = 0: 256 bytes
        otir

        ; two sound chip registers: tone A's period
        ld a, 0
        out (PSGADDR), a
        ld a, (PASSES)
        out (PSGDATA), a
        ld a, 1
        out (PSGADDR), a
        ld a, 0x01
        out (PSGDATA), a

        call count

        ; the interrupt window
        ei
        nop
        di
        jr loop

; C blocks of 256 bytes from HL to VRAM at DE
vram_blocks:
        ld a, e
        out (VDPCTL), a
        ld a, d
        or 0x40
        out (VDPCTL), a
        ld b, 0
        ld a, c
        ld c, VDPDATA
vblock: otir
        dec a
        jr nz, vblock
        ret

        include "bench_common.asm"

psg_setup:
        defb 7, 0x7e               ; mixer: tone A on, port A out, port B in
        defb 8, 0x0f               ; volume A
        defb 14, IRQMASK
        include "bench_screen.asm"

FRAMES: defw 0
PASSES: defw 0, 0
RESULT: defb 0

; the interrupt vectors at the next 256-byte boundary: HCCA receive,
; HCCA send, keyboard, video, then the option cards
        defs ((($ + 255) / 256) * 256) - $, 0
vectors:
        defw other_isr, other_isr, other_isr, vdp_isr
        defw other_isr, other_isr, other_isr, other_isr
