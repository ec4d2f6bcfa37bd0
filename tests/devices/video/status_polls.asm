; A program that only reads the V9938 between frames: after setting up
; "TEXT 1" with the frame interrupt on and the line interrupt off, it reads
; S#2 every 20 to 27 lines, at times that drift against the lines (the
; chip's timer has planned its next line since the last access), and
; counts the reads that find VR set, the flag of the lines outside the
; active display (it clears at the display's first line, where the timer
; need not fire).  The frame interrupt's handler points R#15 at S#0, reads
; it (clearing F), points R#15 back at S#2 and counts frames.  Counts:
; frames at 0xE000, reads with VR set at 0xE001 and 0xE002 (low, high).
; Ports: 0xA1 control and status.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        xor a                   ; R#15 = 0
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        in a, (0xa1)            ; S#0: clears F
        ld a, 2                 ; R#15 = 2
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        ld a, (frames)
        inc a
        ld (frames), a
        pop af
        ei
        reti

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld hl, regs
        ld b, 5
setl:   ld a, (hl)
        out (0xa1), a
        inc hl
        ld a, (hl)
        out (0xa1), a
        inc hl
        djnz setl
        ld e, 0
        ei

loop:   in a, (0xa1)            ; S#2: VR in bit 6
        and 0x40
        jr z, quiet
        ld hl, (seen)
        inc hl
        ld (seen), hl
quiet:  inc e                   ; a wait of 176 to 239 turns of 26 cycles:
        ld a, e                 ; a read every 20 to 27 lines, drifting
        and 0x3f                ; against them
        add a, 176
        ld l, a
        ld h, 0
wait:   dec hl
        ld a, h
        or l
        jr nz, wait
        jr loop

regs:   db 0x00, 0x80           ; R#0: line interrupt off
        db 0x70, 0x81           ; R#1: display on, frame interrupt, M1
        db 0x01, 0x84           ; R#4: patterns at 0x0800
        db 0x64, 0x93           ; R#19: line interrupt line 100
        db 0x02, 0x8f           ; R#15: S#2

frames: equ 0xe000
seen:   equ 0xe001
