; The poll benchmark program (poll_loop.asm) in TEXT 1.
;
; Assembled at build time and packed as 000001.nabu into nabupc/poll.npz.

TEXT1:   equ 1

        include "poll_loop.asm"
