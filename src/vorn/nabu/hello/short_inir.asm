; The short block instruction benchmark program (short_loop.asm) by INIR
; from the video processor's data port.
;
; Assembled at build time and packed as 000001.nabu into nabupc/short_inir.npz.

INPUT: equ 1

        include "short_loop.asm"
