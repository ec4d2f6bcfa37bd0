; NABU PC homebrew boot ROM.
;
; Sets up the video processor (TEXT 1, frame interrupts, "NABU" on the
; first line), a tone on the sound chip, the keyboard UART, and the
; interrupt mask (HCCA receive, keyboard, video) in interrupt mode 2; then
; loads segment 1 from the network adapter on the HCCA port and runs it.
;
; Loading: for packet 0, 1, 2 ... the ROM sends 0x84, the packet number and
; the segment number (low byte first) and takes the four reply bytes, the
; last of which must be 0x91 (found); it acknowledges with 0x10 0x06 and
; receives the packet up to 0x10 0xE1, making doubled 0x10 bytes single.
; A packet whose CRC-16 does not match is asked for again (up to 5 times).
; The data goes to 0x140D plus the packet's offset field; what would reach
; LIMIT is dropped.  The packet flagged last ends the segment, as does the
; reply 0x10 0x06 0xE4 (no such packet) after at least one packet.  Then
; the ROM enters the program at 0x140F, past the segment's two header bytes,
; where the genuine BIOS enters it too, so that a program runs the same
; under either ROM.  Progress is kept in STATUS: 1 loading, 2
; running the segment, 0xFF failed; PACKETS counts the packets taken.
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
PKTNUM:   equ VARS + 7      ; the packet asked for
PACKETS:  equ VARS + 8      ; packets taken, 16 bits
RETRIES:  equ VARS + 10     ; requests left for this packet
RXBUF:    equ 0xc100        ; 256-byte ring of HCCA bytes
PACKET:   equ 0xc200        ; the packet without its doubled 0x10 bytes
PKTEND:   equ PACKET + 1010 ; no packet is longer
CRCTAB:   equ 0xc600        ; CRC-16 table: 256 high bytes, then 256 low bytes
LOADAT:   equ 0x140d
ENTRY:    equ LOADAT + 2    ; past the segment's two header bytes
LIMIT:    equ 0xbf00        ; the loaded data stays below; the stack is above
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

        ; the CRC table of polynomial 0x1021
        ld hl, CRCTAB
        ld c, 0
crct:   ld d, c                    ; DE = entry << 8
        ld e, 0
        ld b, 8
crcb:   sla e
        rl d
        jr nc, crcn
        ld a, d
        xor 0x10
        ld d, a
        ld a, e
        xor 0x21
        ld e, a
crcn:   djnz crcb
        ld l, c
        ld (hl), d                 ; high byte at CRCTAB + n
        inc h
        ld (hl), e                 ; low byte at CRCTAB + 256 + n
        dec h
        inc c
        jr nz, crct

        xor a
        ld (PKTNUM), a

        ; ask for the packet
request:
        ld a, 6
        ld (RETRIES), a
retry:  ld hl, RETRIES
        dec (hl)
        jp z, fail
        ld a, 0x84
        call hcca_send
        ld a, (PKTNUM)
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
        cp 0x06
        jr z, nopkt
pkts:   ld (hl), a
        inc hl
        ld a, h
        cp PKTEND >> 8
        jr nz, pktl
        ld a, l
        cp PKTEND & 0xff
        jr nz, pktl
        jp fail

        ; 0x10 0x06 0xE4: the segment has no such packet; after the first
        ; one that is its end
nopkt:  call hcca_recv
        ld a, (PKTNUM)
        or a
        jp z, fail
        jp run

        ; at least a header, one data byte and the CRC
pktd:   ld de, PACKET + 19
        or a
        sbc hl, de
        jp c, fail
        inc hl                     ; HL = data bytes
        push hl
        ld bc, 16
        add hl, bc                 ; the bytes the CRC covers
        ld b, h
        ld c, l
        ld ix, PACKET
        call crc16
        ; IX points at the stored CRC, high byte first
        ld a, (ix + 0)
        cp d
        jr nz, badcrc
        ld a, (ix + 1)
        cp e
        jr z, crcok
badcrc: pop hl
        jp retry

crcok:  pop bc                     ; BC = data bytes
        ; the room from the packet's offset to LIMIT
        ld a, (PACKET + 14)
        ld d, a
        ld a, (PACKET + 15)
        ld e, a                    ; DE = offset
        ld hl, LIMIT - LOADAT
        or a
        sbc hl, de
        jr c, stored               ; no room left: dropped
        jr z, stored
        ; HL = room; copy min(room, count)
        push hl
        or a
        sbc hl, bc
        pop hl
        jr nc, fits
        ld b, h
        ld c, l
fits:   ld hl, LOADAT
        add hl, de
        ex de, hl                  ; DE = destination
        ld hl, PACKET + 16
        ldir
stored: ld hl, (PACKETS)
        inc hl
        ld (PACKETS), hl
        ld a, (PACKET + 11)
        and 0x10
        jr nz, run
        ld hl, PKTNUM
        inc (hl)
        jp z, fail
        jp request

run:    ld a, 2
        ld (STATUS), a
        jp ENTRY

fail:   ld a, 0xff
        ld (STATUS), a
        ld a, 0x14                 ; ALERT lamp
        out (CONTROL), a
idle:   halt
        jr idle

; CRC-16/GENIBUS of BC bytes at IX: returns it in DE, IX past the bytes
crc16:  ld de, 0xffff
crcl:   ld a, (ix + 0)
        inc ix
        xor d                      ; table index
        ld l, a
        ld h, CRCTAB >> 8
        ld a, (hl)
        xor e
        ld d, a                    ; high = table high XOR old low
        inc h
        ld e, (hl)                 ; low = table low
        dec bc
        ld a, b
        or c
        jr nz, crcl
        ld a, d
        cpl
        ld d, a
        ld a, e
        cpl
        ld e, a
        ret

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
