; The routines the benchmark programs share (poll_loop.asm, busy_loop.asm,
; idle.asm): the pass counter, the sound chip and video processor set-up
; tables, and the interrupt handlers.  Uses PASSES, FRAMES, PSGADDR,
; PSGDATA and VDPCTL of the including program.

; PASSES + 1, 32 bits
count:  push hl
        ld hl, (PASSES)
        inc hl
        ld (PASSES), hl
        ld a, h
        or l
        jr nz, counted
        ld hl, (PASSES + 2)
        inc hl
        ld (PASSES + 2), hl
counted:
        pop hl
        ret

; B pairs of (register, value) from HL to the sound chip
psg_table:
        ld a, (hl)
        out (PSGADDR), a
        inc hl
        ld a, (hl)
        out (PSGDATA), a
        inc hl
        djnz psg_table
        ret

; B pairs of (value, 0x80 + register) from HL to the video processor
vdp_table:
        ld a, (hl)
        out (VDPCTL), a
        inc hl
        ld a, (hl)
        out (VDPCTL), a
        inc hl
        djnz vdp_table
        ret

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

