; A program that talks to the V9938 in bursts at times that drift against
; the video lines, with quiet gaps of about 60 lines between the bursts.  A
; burst's first access writes the colour register R#7 through the indirect
; register port (one access that changes the picture) or reads S#0, made in
; turn by OUT (n),A, OUT (C),A, OUTI and IN A,(C), which reach the port 7,
; 8, 12 and 8 cycles into their instructions; then the burst writes pattern
; bytes into VRAM and R#7, reads the status port and moves the line
; interrupt (R#19), all by OUT (n),A and IN A,(n).  The frame and line
; interrupts are counted at 0xE000.  Ports: 0xA0 VRAM data, 0xA1 control
; and status.

        org 0x0000
        di
        jp start

        ds 0x0038 - $
irq:    push af
        in a, (0xa1)            ; S#0: clears F
        ld a, 1                 ; R#15 = 1
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        in a, (0xa1)            ; S#1: clears FH
        xor a                   ; R#15 = 0
        out (0xa1), a
        ld a, 0x8f
        out (0xa1), a
        ld a, (count)
        inc a
        ld (count), a
        pop af
        ei
        reti

        ds 0x0100 - $
start:  ld sp, 0xf000
        im 1
        ld hl, regs
        ld b, 6
setl:   ld a, (hl)
        out (0xa1), a
        inc hl
        ld a, (hl)
        out (0xa1), a
        inc hl
        djnz setl
        ld c, 0
        ld e, 0
        ei

loop:   ld a, e                 ; the burst's first access, made by one
        and 3                   ; of four instructions that reach the port
        jr z, first0            ; at other cycles of their own
        dec a
        jr z, first1
        dec a
        jr z, first2
        ld d, c                 ; IN A,(C): S#0
        ld c, 0xa1
        in a, (c)
        ld c, d
        jr firstd
first2: ld a, c                 ; OUTI: R#7 = c through R#17
        ld (tmp), a
        ld hl, tmp
        ld d, c
        ld c, 0xa3
        outi
        ld c, d
        jr firstd
first1: ld d, c                 ; OUT (C),A: R#7 = c through R#17
        ld a, c
        ld c, 0xa3
        out (c), a
        ld c, d
        jr firstd
first0: ld a, c                 ; OUT (n),A: R#7 = c through R#17
        out (0xa3), a
firstd: inc c
        ld a, e                 ; VRAM write address 0x0800 + (e & 7)
        and 0x07
        out (0xa1), a
        ld a, 0x48
        out (0xa1), a
        ld b, 24
burst:  ld a, c
        out (0xa0), a           ; a pattern byte of character 0
        out (0xa1), a           ; R#7 = c
        ld a, 0x87
        out (0xa1), a
        in a, (0xa1)            ; S#0
        inc c
        djnz burst
        ld a, e                 ; the line interrupt moves on
        out (0xa1), a
        ld a, 0x93
        out (0xa1), a
        ld h, 0x02              ; a gap of (0x200 + e) * 26 cycles
        ld l, e
gap:    dec hl
        ld a, h
        or l
        jr nz, gap
        inc e
        jr loop

regs:   db 0x10, 0x80           ; R#0: TEXT 1, line interrupt on
        db 0x70, 0x81           ; R#1: display on, frame interrupt, M1
        db 0x00, 0x82           ; R#2: names at 0x0000
        db 0x01, 0x84           ; R#4: patterns at 0x0800
        db 0xf4, 0x87           ; R#7: white text on blue
        db 0x87, 0x91           ; R#17: R#7, not incremented

count:  equ 0xe000
tmp:    equ 0xe001
