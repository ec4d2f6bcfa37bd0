; A program that writes rows of the name table by OTIR and OTDR in bursts
; at times that drift against the video lines while "GRAPHIC 1" shows them,
; and reads a row back by INIR.  Each burst, with interrupts off, sends a
; row of 32 names from a buffer by OTIR, the same buffer from its end to
; another row by OTDR, and reads 16 names of the first row back into a sum.
; The buffer's first and last bytes are 0, which VRAM already holds at both
; rows' first column: each block instruction's first byte changes nothing,
; the bytes after it change the row.  Then a wait of 300 to 741 turns of 26
; cycles.  The frame interrupt's handler reads S#0 and counts the frames.
; Counts: frames at 0xE000, bursts at 0xE002 and 0xE003 (low, high), the
; read-back sum at 0xE004.  Ports: 0xA0 VRAM data, 0xA1 control and status.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        push hl
        in a, (0xa1)            ; S#0: clears F
        ld hl, frames
        inc (hl)
        pop hl
        pop af
        ei
        reti

; the control port's two bytes, A then E
pair:   out (0xa1), a
        ld a, e
        out (0xa1), a
        ret

; the name table's row A (0x1800 + 32 A) set up for writing, or with
; rowr for reading
row:    ld de, 0x5800
        jr rowde
rowr:   ld de, 0x1800
rowde:  ld l, a
        ld h, 0
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, hl
        add hl, de
        ld a, l
        ld e, h
        jr pair

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld hl, regs
        ld b, 8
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
        ei

loop:   di
        ld hl, buf              ; the buffer: 0, 30 names from the burst
        ld (hl), 0              ; count on, 0
        inc hl
        ld a, (bursts)
        ld b, 30
fill:   ld (hl), a
        inc hl
        inc a
        djnz fill
        ld (hl), 0

        ld a, (bursts)          ; row (bursts AND 15) by OTIR
        and 0x0f
        call row
        ld hl, buf
        ld bc, 0x20a0
        otir

        ld a, (bursts)          ; row 16 + (bursts AND 7) by OTDR, from the
        and 0x07                ; buffer's end
        add a, 16
        call row
        ld hl, buf + 31
        ld bc, 0x20a0
        otdr

        ld a, (bursts)          ; 16 names of the first row read back
        and 0x0f
        call rowr
        ld hl, back
        ld bc, 0x10a0
        inir
        ld hl, back
        ld b, 16
        ld a, (sum)
addup:  add a, (hl)
        inc hl
        djnz addup
        ld (sum), a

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
        db 0xf4, 0x87           ; R#7: white on blue
        db 0x0a, 0x88           ; R#8: sprites off
        db 0x00, 0x8f           ; R#15: S#0

frames:  equ 0xe000
bursts:  equ 0xe002
sum:     equ 0xe004
buf:     equ 0xe010
back:    equ 0xe040
