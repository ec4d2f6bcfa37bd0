; The busy benchmark program (busy_loop.asm) in TEXT 1.
;
; Assembled at build time and packed as 000001.nabu into nabupc/busy_text1.npz.

TEXT1:   equ 1

        include "busy_loop.asm"
