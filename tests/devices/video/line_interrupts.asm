; A program that waits halted while the V9938 interrupts it: "TEXT 1" with
; the frame interrupt and the line interrupt on.  The handler reads S#1
; (clearing FH) and counts line interrupts, reads S#0 (clearing F) and, on
; a frame interrupt, counts the frame and moves the line interrupt: R#19 on
; by 7 and the vertical scroll R#23 on by 3, so that the matching display
; line moves by 4 a frame and now and then leaves the display.  Between
; interrupts nothing touches the chip.  Counts: frames at 0xE000, line
; interrupts at 0xE001.  Ports: 0xA1 control and status.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        ld a, 1                 ; R#15 = 1
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        in a, (0xa1)            ; S#1: clears FH
        and 0x01
        jr z, frame
        ld a, (lines)
        inc a
        ld (lines), a
frame:  xor a                   ; R#15 = 0
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        in a, (0xa1)            ; S#0: clears F
        and 0x80
        jr z, done
        ld a, (frames)
        inc a
        ld (frames), a
        ld a, (r19)
        add a, 7
        ld (r19), a
        out (0xa1), a
        ld a, 0x93
        out (0xa1), a
        ld a, (r23)
        add a, 3
        ld (r23), a
        out (0xa1), a
        ld a, 0x97
        out (0xa1), a
done:   pop af
        ei
        reti

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld a, 100
        ld (r19), a
        xor a
        ld (r23), a
        ld hl, regs
        ld b, 6
setl:   ld a, (hl)
        out (0xa1), a
        inc hl
        ld a, (hl)
        out (0xa1), a
        inc hl
        djnz setl
        ei
wait:   halt
        jr wait

regs:   db 0x10, 0x80           ; R#0: line interrupt on
        db 0x70, 0x81           ; R#1: display on, frame interrupt, M1
        db 0x01, 0x84           ; R#4: patterns at 0x0800
        db 0x64, 0x93           ; R#19: line interrupt line 100
        db 0x00, 0x97           ; R#23: no vertical scroll
        db 0x00, 0x8f           ; R#15: S#0

frames: equ 0xe000
lines:  equ 0xe001
r19:    equ 0xe002
r23:    equ 0xe003
