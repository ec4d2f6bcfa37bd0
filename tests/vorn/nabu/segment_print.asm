; The segment the machine tests serve: prints its text on the Centronics
; port (data latch 0xB0, strobe on control bit 2, busy in the sound chip's
; port B bit 4), lights the PAUSE lamp and waits with interrupts on.  It
; is loaded at 0x140D and entered at 0x140F: the two header bytes stop a
; loader that enters two bytes early for good.
STATUS:  equ 0xc006
        org 0x140d
header: di
        halt
start:  ld hl, text
next:   ld a, (hl)
        or a
        jr z, done
        out (0xb0), a
        xor a                      ; strobe low: the printer takes the byte
        out (0x00), a
        ld a, 0x04
        out (0x00), a
        ld b, 10                   ; busy rises at once; let it
settle: djnz settle
busy:   ld a, 15
        out (0x41), a
        in a, (0x40)
        bit 4, a
        jr nz, busy
        inc hl
        jr next
done:   ld a, 3
        ld (STATUS), a
        ld a, 0x24                 ; PAUSE lamp, strobe idle
        out (0x00), a
        ei
idle:   halt
        jr idle
text:   defb "HELLO, NABU", 13, 10, 0
