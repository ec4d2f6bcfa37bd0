; The end-to-end test program for the V9938 test system: sets up "TEXT 1"
; with the frame interrupt, writes two glyphs and the text "AB", counts
; frame interrupts at 0xE000 and shows the count as the backdrop colour.
; Ports: 0xA0 VRAM data, 0xA1 control and status.
; The build assembles it with z80asm into one image from 0x0000; the gaps
; between the blocks are zeros, as the system's RAM starts.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        in a, (0xa1)            ; S#0: clears F and the interrupt
        ld a, (count)
        inc a
        ld (count), a
        and 0x0f                ; the backdrop follows the count
        or 0xf0
        out (0xa1), a
        ld a, 0x87
        out (0xa1), a
        pop af
        ei
        reti

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld hl, regs
        ld b, 5
setreg: ld a, (hl)
        out (0xa1), a
        inc hl
        ld a, (hl)
        out (0xa1), a
        inc hl
        djnz setreg

        ld a, 0x08              ; patterns of 'A' and 'B': 0x0A08
        out (0xa1), a
        ld a, 0x4a
        out (0xa1), a
        ld hl, glyphs
        ld b, 16
glyph:  ld a, (hl)
        out (0xa0), a
        inc hl
        djnz glyph

        ld a, 0x00              ; names: row 0, columns 0 and 1
        out (0xa1), a
        ld a, 0x40
        out (0xa1), a
        ld a, 'A'
        out (0xa0), a
        ld a, 'B'
        out (0xa0), a

        ei
idle:   halt
        jr idle

regs:   db 0x00, 0x80           ; R#0: TEXT 1
        db 0x70, 0x81           ; R#1: display on, frame interrupt, M1
        db 0x00, 0x82           ; R#2: names at 0x0000
        db 0x01, 0x84           ; R#4: patterns at 0x0800
        db 0xf4, 0x87           ; R#7: white text on blue

glyphs: db 0xfc, 0x84, 0x84, 0xfc, 0x84, 0x84, 0x84, 0x00      ; 'A'
        db 0xf8, 0x84, 0xf8, 0x84, 0x84, 0x84, 0xf8, 0x00      ; 'B'

count:  equ 0xe000
