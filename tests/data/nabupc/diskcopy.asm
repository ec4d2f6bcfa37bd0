; Copies a double-sided NABU PC CP/M disk from drive 0 onto a blank disk in
; drive 1 through a WD2797 on the NABU floppy card's ports: every cylinder's
; ten sectors are read from drive 0 with Read Sector, then each side of the
; same cylinder of drive 1 is formatted with Write Track and written sector
; by sector with Write Sector.  All transfers poll the status register.
;
; RESULT holds 0xFF while the copy runs, 0 when it is done, or the status
; of the failed command; FAILCMD, FAILCYL and FAILSEC say which one failed.
; The program ends with HALT.

FDCCMD:  equ 0xc0              ; command (write) and status (read)
FDCTRK:  equ 0xc1
FDCSEC:  equ 0xc2
FDCDATA: equ 0xc3
LATCH:   equ 0xcf              ; bit 0 FM, bit 1 drive 0, bit 2 drive 1

SEL0:    equ 0x02              ; drive 0, double density, motors on
SEL1:    equ 0x04              ; drive 1, double density, motors on

NCYL:    equ 40
NSEC:    equ 5
SECSIZE: equ 1024

BUF:     equ 0x1000            ; one cylinder: side 0 sectors 1-5, then side 1
TRK:     equ 0x4000            ; the byte stream of one track for Write Track
TRKEND:  equ 0x6000

RESULT:  equ 0x0f00
FAILCMD: equ 0x0f01
FAILCYL: equ 0x0f02
FAILSEC: equ 0x0f03
CYL:     equ 0x0f04
SIDE:    equ 0x0f05
PREV:    equ 0x0f06            ; the cylinder both heads are on

        org 0
        di
        ld sp, 0
        ld a, 0xff
        ld (RESULT), a
        xor a
        ld (CYL), a
        ld (PREV), a

        ; motors on, then wait for them to come up to speed
        ld a, SEL0
        out (LATCH), a
        ld bc, 42000
spinup: dec bc
        ld a, b
        or c
        jr nz, spinup

        ; both heads to track 0
        ld a, 0x00              ; Restore, 6 ms steps
        call type1
        ld a, SEL1
        out (LATCH), a
        ld a, 0x00
        call type1

cylinder:
        ; read the cylinder from drive 0
        ld a, SEL0
        out (LATCH), a
        call seek
        ld hl, BUF
        xor a
        ld (SIDE), a
        call readside
        ld a, 1
        ld (SIDE), a
        call readside

        ; format and write it on drive 1
        ld a, SEL1
        out (LATCH), a
        call seek
        ld hl, BUF
        xor a
        ld (SIDE), a
        call writeside
        ld a, 1
        ld (SIDE), a
        call writeside

        ld a, (CYL)
        ld (PREV), a
        inc a
        ld (CYL), a
        cp NCYL
        jr nz, cylinder

        xor a
        out (LATCH), a
        ld (RESULT), a
        halt

; ---------------------------------------------------------------------------
; runs the type I command in A and waits for its end
type1:  out (FDCCMD), a
t1wait: in a, (FDCCMD)
        rrca
        jr c, t1wait
        ret

; the selected drive's head from PREV to CYL; the track register is shared
; by both drives, so it is set to where this drive's head is
seek:   ld a, (PREV)
        out (FDCTRK), a
        ld a, (CYL)
        out (FDCDATA), a
        ld a, 0x10              ; Seek, 6 ms steps
        jr type1

; the side's command bit: A = SIDE << 1
sidebit: ld a, (SIDE)
        add a, a
        ret

; reads sectors 1-5 of side SIDE to HL onwards; HL ends after them
readside:
        ld e, 1
rsnext: ld a, e
        out (FDCSEC), a
        call sidebit
        or 0x88                 ; Read Sector, IBM sector lengths
        ld d, a
        out (FDCCMD), a
rdloop: in a, (FDCCMD)
        rrca
        jr nc, rddone
        rrca
        jr nc, rdloop
        in a, (FDCDATA)
        ld (hl), a
        inc hl
        jr rdloop
rddone: in a, (FDCCMD)
        and 0x1c                ; not found, CRC, lost data
        jp nz, failed
        inc e
        ld a, e
        cp NSEC + 1
        jr nz, rsnext
        ret

; formats side SIDE of cylinder CYL, then writes its sectors from HL onwards
writeside:
        push hl
        call buildtrack
        ld e, 0
        call sidebit
        or 0xf0                 ; Write Track
        ld d, a
        ld hl, TRK
        out (FDCCMD), a
wtloop: in a, (FDCCMD)
        rrca
        jr nc, wtdone
        rrca
        jr nc, wtloop
        ld a, (hl)
        out (FDCDATA), a
        inc hl
        jr wtloop
wtdone: in a, (FDCCMD)
        and 0x44                ; write protect, lost data
        jp nz, failed
        pop hl

        ld e, 1
wsnext: ld a, e
        out (FDCSEC), a
        call sidebit
        or 0xa8                 ; Write Sector, IBM sector lengths
        ld d, a
        out (FDCCMD), a
wrloop: in a, (FDCCMD)
        rrca
        jr nc, wrdone
        rrca
        jr nc, wrloop
        ld a, (hl)
        out (FDCDATA), a
        inc hl
        jr wrloop
wrdone: in a, (FDCCMD)
        and 0x5c                ; write protect, not found, CRC, lost data
        jp nz, failed
        inc e
        ld a, e
        cp NSEC + 1
        jr nz, wsnext
        ret

; the status in A; the command in D and the sector in E
failed: ld (RESULT), a
        ld a, d
        ld (FAILCMD), a
        ld a, e
        ld (FAILSEC), a
        ld a, (CYL)
        ld (FAILCYL), a
        xor a
        out (LATCH), a
        halt

; ---------------------------------------------------------------------------
; the Write Track stream of side SIDE of cylinder CYL as the NABU disks lay
; it out: 32 bytes of gap, then five sectors of 1024 bytes, each an ID field
; (12 zeros, three A1 syncs, FE, cylinder, side, sector, size 3, CRC), a
; 22-byte gap, a data field (12 zeros, three A1, FB, 1024 bytes E5, CRC)
; and an 80-byte gap; gap bytes fill the rest up to past the index.
; F5 writes an A1 sync and presets the CRC, F7 writes the two CRC bytes.
buildtrack:
        ; all gap bytes first
        ld hl, TRK
        ld bc, TRKEND - TRK
btfill: ld (hl), 0x4e
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, btfill

        ld hl, TRK + 32
        ld e, 1
btsect: ld b, 12
        call put0
        ld b, 3
        ld a, 0xf5
        call putn
        ld (hl), 0xfe
        inc hl
        ld a, (CYL)
        ld (hl), a
        inc hl
        ld a, (SIDE)
        ld (hl), a
        inc hl
        ld (hl), e
        inc hl
        ld (hl), 3
        inc hl
        ld (hl), 0xf7
        inc hl
        ld bc, 22               ; the gap is already there
        add hl, bc
        ld b, 12
        call put0
        ld b, 3
        ld a, 0xf5
        call putn
        ld (hl), 0xfb
        inc hl
        ld bc, SECSIZE
btdata: ld (hl), 0xe5
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, btdata
        ld (hl), 0xf7
        inc hl
        ld bc, 80
        add hl, bc
        inc e
        ld a, e
        cp NSEC + 1
        jr nz, btsect
        ret

; B zeros at HL onwards
put0:   xor a
; B copies of A at HL onwards
putn:   ld (hl), a
        inc hl
        djnz putn
        ret
