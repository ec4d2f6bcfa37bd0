; NABU PC homebrew boot ROM.
;
; Sets up the video processor (TEXT 1, frame interrupts, "NABU" on the
; first line), a tone on the sound chip, the keyboard UART, and the
; interrupt mask (HCCA receive, keyboard, video) in interrupt mode 2; then
; asks the network adapter on the HCCA port for packet 0 of segment 1,
; loads the packet's data at 0x9000 and runs it.  Progress is kept in
; STATUS: 1 waiting for the adapter, 2 running the segment, 0xFF failed.
; The interrupt handlers count frames and keyboard bytes.
;
; Assembled at build time and padded to 4 KiB.

HCCA:    equ 0x80
KBDDATA: equ 0x90
KBDCTL:  equ 0x91
VDPDATA: equ 0xa0
VDPCTL:  equ 0xa1
PSGDATA: equ 0x40
PSGADDR: equ 0x41
CONTROL: equ 0x00

VARS:     equ 0xc000
RXHEAD:   equ VARS          ; next free place in RXBUF (written by the handler)
RXTAIL:   equ VARS + 1      ; next byte to take from RXBUF
FRAMES:   equ VARS + 2      ; frame interrupts, 16 bits
KEYCOUNT: equ VARS + 4      ; keyboard bytes received
KEYLAST:  equ VARS + 5      ; the last of them
STATUS:   equ VARS + 6
RXBUF:    equ 0xc100        ; 256-byte ring of HCCA bytes
PACKET:   equ 0xc200        ; the packet without its doubled 0x10 bytes
LOADAT:   equ 0x9000
SEGMENT:  equ 0x000001

        org 0x0000
        di
        ld sp, 0xbff0
        jp init

init:
        ; variables
        ld hl, VARS
        ld b, 16
clear:  ld (hl), 0
        inc hl
        djnz clear
        ld a, 1
        ld (STATUS), a

        ; printer strobe idle high, ROM visible, lamps off
        ld a, 0x04
        out (CONTROL), a

        ; sound: tone A on, port A output (the interrupt mask), port B input
        ld hl, psg_setup
        ld b, 4
psgl:   ld a, (hl)
        out (PSGADDR), a
        inc hl
        ld a, (hl)
        out (PSGDATA), a
        inc hl
        djnz psgl

        ; keyboard UART: internal reset, asynchronous x16, 8 bits, no
        ; parity, 1 stop bit; receiver on
        xor a
        out (KBDCTL), a
        out (KBDCTL), a
        out (KBDCTL), a
        ld a, 0x40
        out (KBDCTL), a
        ld a, 0x4e
        out (KBDCTL), a
        ld a, 0x16
        out (KBDCTL), a

        ; video: TEXT 1, display and frame interrupt on
        ld hl, vdp_setup
        ld b, 5
vdpl:   ld a, (hl)
        out (VDPCTL), a
        inc hl
        ld a, (hl)
        out (VDPCTL), a
        inc hl
        djnz vdpl
        ; "NABU" at the top left
        xor a
        out (VDPCTL), a
        ld a, 0x40
        out (VDPCTL), a
        ld hl, banner
        ld b, 4
banl:   ld a, (hl)
        out (VDPDATA), a
        inc hl
        djnz banl

        ; interrupts: HCCA receive, keyboard and video
        ld a, vectors >> 8
        ld i, a
        im 2
        ld a, 14
        out (PSGADDR), a
        ld a, 0xb0
        out (PSGDATA), a
        ei

        ; ask for packet 0 of the segment
        ld a, 0x84
        call hcca_send
        xor a
        call hcca_send
        ld a, SEGMENT & 0xff
        call hcca_send
        ld a, (SEGMENT >> 8) & 0xff
        call hcca_send
        ld a, SEGMENT >> 16
        call hcca_send
        ; 0x10 0x06, then 0xE4, then 0x91 when the segment is there
        ld b, 4
ansl:   call hcca_recv
        djnz ansl
        cp 0x91
        jp nz, fail
        ld a, 0x10
        call hcca_send
        ld a, 0x06
        call hcca_send

        ; the packet, with its doubled 0x10 bytes made single, up to 0x10 0xE1
        ld hl, PACKET
pktl:   call hcca_recv
        cp 0x10
        jr nz, pkts
        call hcca_recv
        cp 0xe1
        jr z, pktd
pkts:   ld (hl), a
        inc hl
        jr pktl

        ; the data lies between the 16-byte header and the 2-byte CRC
pktd:   ld de, PACKET + 18
        or a
        sbc hl, de
        jp c, fail
        ld b, h
        ld c, l
        ld hl, PACKET + 16
        ld de, LOADAT
        ld a, b
        or c
        jr z, run
        ldir
run:    ld a, 2
        ld (STATUS), a
        jp LOADAT

fail:   ld a, 0xff
        ld (STATUS), a
        ld a, 0x14                 ; ALERT lamp
        out (CONTROL), a
idle:   halt
        jr idle

; sends A on the HCCA line, then waits one frame time
hcca_send:
        out (HCCA), a
        push bc
        ld b, 40
hsw:    djnz hsw
        pop bc
        ret

; waits for the next HCCA byte and returns it in A
hcca_recv:
        push hl
hrw:    ld a, (RXTAIL)
        ld hl, RXHEAD
        cp (hl)
        jr z, hrw
        ld l, a
        ld h, RXBUF >> 8
        ld a, (hl)
        ld hl, RXTAIL
        inc (hl)
        pop hl
        ret

; interrupt handlers
hcca_isr:
        push af
        push hl
        push de
        in a, (HCCA)
        ld e, a
        ld a, (RXHEAD)
        ld l, a
        ld h, RXBUF >> 8
        ld (hl), e
        inc a
        ld (RXHEAD), a
        pop de
        pop hl
        pop af
        ei
        reti

kbd_isr:
        push af
        in a, (KBDDATA)
        ld (KEYLAST), a
        ld a, (KEYCOUNT)
        inc a
        ld (KEYCOUNT), a
        pop af
        ei
        reti

vdp_isr:
        push af
        push hl
        in a, (VDPCTL)             ; status 0: clears the frame flag
        ld hl, (FRAMES)
        inc hl
        ld (FRAMES), hl
        pop hl
        pop af
        ei
        reti

other_isr:
        ei
        reti

psg_setup:
        defb 7, 0x7e               ; mixer: tone A, port A out, port B in
        defb 0, 0x00               ; tone A period 0x100
        defb 1, 0x01
        defb 8, 0x0f               ; volume A
vdp_setup:
        defb 0x00, 0x80            ; R0: TEXT 1
        defb 0x70, 0x81            ; R1: display on, frame interrupt, TEXT 1
        defb 0x00, 0x82            ; R2: names at 0x0000
        defb 0x01, 0x84            ; R4: patterns at 0x0800
        defb 0xf4, 0x87            ; R7: white on blue
banner:
        defb "NABU"

        ; the mode 2 vector table: the encoder answers 0x00 to 0x0E
pad1:   defs 0x0f00 - pad1, 0xff
vectors:
        defw hcca_isr, other_isr, kbd_isr, vdp_isr
        defw other_isr, other_isr, other_isr, other_isr

pad2:   defs 0x1000 - pad2, 0xff
