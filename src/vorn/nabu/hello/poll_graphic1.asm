; The poll benchmark program (poll_loop.asm) in Graphic 1, sprites off.
;
; Assembled at build time and packed as 000001.nabu into nabupc/poll_graphic1.npz.

TEXT1:   equ 0

        include "poll_loop.asm"
