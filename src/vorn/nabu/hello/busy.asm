; The busy benchmark program (busy_loop.asm) in Graphic 1, sprites off.
;
; Assembled at build time and packed as 000001.nabu into nabupc/busy.npz.

TEXT1:   equ 0

        include "busy_loop.asm"
