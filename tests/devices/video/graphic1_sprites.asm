; A program that polls the V9938's status in bursts while "GRAPHIC 1"
; shows five sprites on display lines 100 to 107, turned off by R#8 in
; every other frame.  After the set-up (display on, frame interrupt on,
; line interrupt off, the five sprites from X = 0 in steps of 4, pattern 0
; all set, a Y of 208 after them) the loop reads S#2 several times a line
; and counts the changes of VR, two a frame; after each change it waits,
; without reading, about 50 lines after VR sets and about 150 lines (past
; the sprites) after it clears.  The frame interrupt's handler
; points R#15 at S#0, reads it (clearing F, 5S and C), counts the frames
; whose S#0 had 5S or C set, flips R#8's sprites-off bit, points R#15 back
; at S#2 and counts frames.  Counts: frames at 0xE000, frames with sprite
; flags at 0xE001, VR changes at 0xE002 and 0xE003 (low, high).
; Ports: 0xA0 VRAM data, 0xA1 control and status.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        push de
        push hl
        xor a                   ; R#15 = 0
        ld e, 0x8f
        call pair
        in a, (0xa1)            ; S#0: clears F, 5S and C
        and 0x60
        jr z, flip
        ld hl, sprites
        inc (hl)
flip:   ld a, (r8)              ; sprites on in one frame, off in the next
        xor 0x02
        ld (r8), a
        ld e, 0x88
        call pair
        ld a, 2                 ; R#15 = 2
        ld e, 0x8f
        call pair
        ld hl, frames
        inc (hl)
        pop hl
        pop de
        pop af
        ei
        reti

; the control port's two bytes, A then E: a register write (E = 0x80 or
; the register) or a VRAM address (E = 0x40 or its high bits)
pair:   out (0xa1), a
        ld a, e
        out (0xa1), a
        ret

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld hl, regs
        ld b, 10
setl:   ld a, (hl)
        inc hl
        ld e, (hl)
        inc hl
        call pair
        djnz setl

        xor a                   ; sprite patterns at 0x3800: pattern 0 all set
        ld e, 0x78
        call pair
        ld b, 8
        ld a, 0xff
pat:    out (0xa0), a
        djnz pat

        xor a                   ; sprite attributes at 0x1B00
        ld e, 0x5b
        call pair
        ld c, 0                 ; X
        ld b, 5
attr:   ld a, 99                ; first line 100
        out (0xa0), a
        ld a, c
        out (0xa0), a
        add a, 4
        ld c, a
        xor a                   ; pattern 0
        out (0xa0), a
        ld a, 0x0f              ; white
        out (0xa0), a
        djnz attr
        ld a, 208               ; the end of the table
        out (0xa0), a

        ld a, 0x08
        ld (r8), a
        ld d, 0                 ; VR as last read
        ei

loop:   in a, (0xa1)            ; S#2: VR in bit 6
        and 0x40
        cp d
        jr z, loop
        ld d, a
        ld hl, (edges)
        inc hl
        ld (edges), hl
        ld hl, 440              ; VR set: about 50 lines, to the next frame
        or a
        jr nz, wait
        ld hl, 1300             ; VR clear: about 150 lines, past the sprites
wait:   dec hl                  ; 26 cycles a turn
        ld a, h
        or l
        jr nz, wait
        jr loop

regs:   db 0x00, 0x80           ; R#0: "GRAPHIC 1", line interrupt off
        db 0x60, 0x81           ; R#1: display on, frame interrupt
        db 0x06, 0x82           ; R#2: names at 0x1800
        db 0x80, 0x83           ; R#3: colours at 0x2000
        db 0x00, 0x84           ; R#4: patterns at 0x0000
        db 0x36, 0x85           ; R#5: sprite attributes at 0x1B00
        db 0x07, 0x86           ; R#6: sprite patterns at 0x3800
        db 0xf4, 0x87           ; R#7: white on blue
        db 0x08, 0x88           ; R#8: sprites on
        db 0x02, 0x8f           ; R#15: S#2

frames:  equ 0xe000
sprites: equ 0xe001
edges:   equ 0xe002
r8:      equ 0xe004
