; A boot ROM that stays silent for its first seconds, as the genuine BIOS
; does on its HCCA port for about ten: it waits about eleven emulated
; seconds, then prints one line on the Centronics printer and halts.

CONTROL: equ 0x00
PRNDATA: equ 0xb0
PSGDATA: equ 0x40
PSGADDR: equ 0x41

        org 0
        di
        ; 24 rounds of 65,536 x 26 T-states at 3.579545 MHz: 11.4 s
        ld c, 24
wait:   ld de, 0
count:  dec de
        ld a, d
        or e
        jr nz, count
        dec c
        jr nz, wait

        ; the printer takes a byte on the strobe's falling edge and answers
        ; busy on the sound chip's port B, bit 4, until it has it
        ld a, 0x04                 ; strobe idle high
        out (CONTROL), a
        ld hl, text
next:   ld a, (hl)
        or a
        jr z, done
        out (PRNDATA), a
        xor a
        out (CONTROL), a
        ld a, 0x04
        out (CONTROL), a
        ld b, 10
settle: djnz settle
        ld de, 0x4000
busy:   dec de
        ld a, d
        or e
        jr z, done
        ld a, 15
        out (PSGADDR), a
        in a, (PSGDATA)
        bit 4, a
        jr nz, busy
        inc hl
        jr next

done:   halt
        jr done

text:   defb "PRINTED LATE", 13, 10, 0
