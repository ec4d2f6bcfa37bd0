; A program that writes VRAM in bursts at times that drift against the
; video lines while "GRAPHIC 1" shows five sprites on one line, turned off
; by R#8 in every other frame.  Each burst, with interrupts off, moves the
; five sprites to another line (their Y in the attribute table, by OTIR),
; writes a row of the name table (by OTIR), sets an address for reading and
; reads three attribute bytes back into a sum, and sets a palette entry's
; first byte only; then a wait of 300 to 741 turns of 26 cycles.  The frame
; interrupt's handler reads S#0 (clearing F, 5S and C), counts the frames
; whose S#0 had 5S or C set and flips R#8's sprites-off bit.  Counts:
; frames at 0xE000, frames with sprite flags at 0xE001, bursts at 0xE002
; and 0xE003 (low, high), the read-back sum at 0xE004.  Ports: 0xA0 VRAM data, 0xA1 control and
; status, 0xA2 palette.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        push hl
        in a, (0xa1)            ; S#0: clears F, 5S and C
        and 0x60
        jr z, flip
        ld hl, sprites
        inc (hl)
flip:   ld a, (r8)              ; sprites on in one frame, off in the next
        xor 0x02
        ld (r8), a
        out (0xa1), a
        ld a, 0x88
        out (0xa1), a
        ld hl, frames
        inc (hl)
        pop hl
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

        xor a                   ; patterns at 0x0000: the program's bytes
        ld e, 0x40
        call pair
        ld hl, 0
        ld bc, 0x00a0
        otir
        otir
        xor a                   ; colours at 0x2000: white on blue
        ld e, 0x60
        call pair
        ld b, 32
        ld a, 0xf4
col:    out (0xa0), a
        djnz col
        xor a                   ; sprite patterns at 0x3800: pattern 0 all set
        ld e, 0x78
        call pair
        ld b, 8
        ld a, 0xff
pat:    out (0xa0), a
        djnz pat

        ld hl, attrs            ; the attribute table in RAM: five sprites
        ld c, 0                 ; from X = 0 in steps of 4, pattern 0,
        ld b, 5                 ; white; 208 after them
attr:   ld (hl), 99
        inc hl
        ld (hl), c
        inc hl
        ld a, c
        add a, 4
        ld c, a
        ld (hl), 0
        inc hl
        ld (hl), 0x0f
        inc hl
        djnz attr
        ld (hl), 208

        ld a, 0x08
        ld (r8), a
        ei

loop:   di
        ld a, (bursts)          ; the sprites' line: 37 lines on each burst
        ld b, a
        add a, a
        add a, a
        add a, a
        add a, a
        add a, a
        add a, b
        add a, b
        add a, b
        add a, b
        add a, b
        and 0x7f
        add a, 20
        ld hl, attrs
        ld de, 4
        ld b, 5
ys:     ld (hl), a
        add hl, de
        djnz ys
        xor a                   ; the attribute table at 0x1B00
        ld e, 0x5b
        call pair
        ld hl, attrs
        ld bc, 0x15a0           ; 21 bytes
        otir

        ld a, (bursts)          ; the name table's row (bursts AND 15)
        and 0x0f                ; gets 32 names from the burst count on
        ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        ld de, 0x5800           ; 0x1800 for writing
        add hl, de
        ld a, l
        ld e, h
        call pair
        ld a, (bursts)
        ld b, 32
names:  out (0xa0), a
        inc a
        djnz names

        xor a                   ; read back the first sprite's Y, X and
        ld e, 0x1b              ; pattern
        call pair
        ld hl, sum
        ld b, 3
back:   in a, (0xa0)
        add a, (hl)
        ld (hl), a
        djnz back

        ld a, 0x77              ; a palette pair's first byte only (R#15
        out (0xa2), a           ; written starts the pair again)
        xor a
        ld e, 0x8f
        call pair

        ld hl, (bursts)
        inc hl
        ld (bursts), hl
        ld a, l
        ei
        and 0x3f                ; wait 300 + 7 x (bursts AND 63) turns
        ld l, a
        ld h, 0
        ld d, h
        ld e, l
        add hl, hl
        add hl, hl
        add hl, hl
        or a
        sbc hl, de
        ld de, 300
        add hl, de
wait:   dec hl                  ; 26 cycles a turn
        ld a, h
        or l
        jr nz, wait
        jp loop

regs:   db 0x00, 0x80           ; R#0: "GRAPHIC 1", line interrupt off
        db 0x60, 0x81           ; R#1: display on, frame interrupt
        db 0x06, 0x82           ; R#2: names at 0x1800
        db 0x80, 0x83           ; R#3: colours at 0x2000
        db 0x00, 0x84           ; R#4: patterns at 0x0000
        db 0x36, 0x85           ; R#5: sprite attributes at 0x1B00
        db 0x07, 0x86           ; R#6: sprite patterns at 0x3800
        db 0xf4, 0x87           ; R#7: white on blue
        db 0x08, 0x88           ; R#8: sprites on
        db 0x00, 0x8f           ; R#15: S#0

frames:  equ 0xe000
sprites: equ 0xe001
bursts:  equ 0xe002
sum:     equ 0xe004
r8:      equ 0xe005
attrs:   equ 0xe100
