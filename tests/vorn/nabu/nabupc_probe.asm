; A probe ROM for the NABU PC machine tests: runs a script of I/O steps
; stored in the ROM from SCRIPT on and logs what it reads; the interrupt mode 2
; handlers log each vector taken.
;
; Script steps (one code byte, then its operands):
;   0x00             end: sets DONE and waits
;   0x01 port value  out (port), value
;   0x02 port        in from port, logged
;   0x03 reg value   sound chip register written (0x41, then 0x40)
;   0x04 reg         sound chip register read (0x41, then in 0x40), logged
;   0x05             interrupts enabled for a while (about 3,300 T), then
;                    disabled
;   0x06 k           MAILBOX = k, then waits until the test clears it
;   0x07 lo hi       the memory byte at hi:lo, logged
;
; Every handler logs three bytes at IRQLOG: its vector, port B as the
; handler reads it, and how many bytes the step log held; it returns with
; interrupts disabled, so a request that stays up is taken once per 0x05.

PSGDATA: equ 0x40
PSGADDR: equ 0x41
LOG:     equ 0x8000
MAILBOX: equ 0x80f0
DONE:    equ 0x80f1
LOGPTR:  equ 0x80fc
IRQPTR:  equ 0x80fe
IRQLOG:  equ 0x8100
SCRIPT:  equ 0x0110

        org 0x0000
        di
        ld sp, 0xff00
        ld hl, LOG
        ld (LOGPTR), hl
        ld hl, IRQLOG
        ld (IRQPTR), hl
        xor a
        ld (MAILBOX), a
        ld (DONE), a
        ld a, 0x01
        ld i, a
        im 2
        ld ix, SCRIPT

next:   ld a, (ix+0)
        inc ix
        add a, a
        ld l, a
        ld h, 0
        ld de, steps
        add hl, de
        ld e, (hl)
        inc hl
        ld d, (hl)
        ex de, hl
        jp (hl)

steps:  dw s_end, s_out, s_in, s_psgw, s_psgr, s_ei, s_sync, s_peek

s_end:  ld a, 1
        ld (DONE), a
        jr $

s_out:  ld c, (ix+0)
        ld a, (ix+1)
        inc ix
        inc ix
        out (c), a
        jp next

s_in:   ld c, (ix+0)
        inc ix
        in a, (c)
        jp log

s_psgw: ld a, (ix+0)
        out (PSGADDR), a
        ld a, (ix+1)
        out (PSGDATA), a
        inc ix
        inc ix
        jp next

s_psgr: ld a, (ix+0)
        inc ix
        out (PSGADDR), a
        in a, (PSGDATA)
        jp log

s_ei:   ld b, 0
        ei
wait:   djnz wait
        di
        jp next

s_sync: ld a, (ix+0)
        inc ix
        ld (MAILBOX), a
sync:   ld a, (MAILBOX)
        or a
        jr nz, sync
        jp next

s_peek: ld l, (ix+0)
        ld h, (ix+1)
        inc ix
        inc ix
        ld a, (hl)

log:    ld hl, (LOGPTR)
        ld (hl), a
        inc hl
        ld (LOGPTR), hl
        jp next

; the handlers: vector in a, then the common part
v00:    push af
        ld a, 0x00
        jr irq
v02:    push af
        ld a, 0x02
        jr irq
v04:    push af
        ld a, 0x04
        jr irq
v06:    push af
        ld a, 0x06
        jr irq
v08:    push af
        ld a, 0x08
        jr irq
v0a:    push af
        ld a, 0x0a
        jr irq
v0c:    push af
        ld a, 0x0c
        jr irq
v0e:    push af
        ld a, 0x0e
        jr irq

irq:    push hl
        ld hl, (IRQPTR)
        ld (hl), a
        inc hl
        ld a, 15
        out (PSGADDR), a
        in a, (PSGDATA)
        ld (hl), a
        inc hl
        ld a, (LOGPTR)
        ld (hl), a
        inc hl
        ld (IRQPTR), hl
        pop hl
        pop af
        ret

; the vector table for I = 0x01, then the script
        defs 0x0100 - $
        dw v00, v02, v04, v06, v08, v0a, v0c, v0e
