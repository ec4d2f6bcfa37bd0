; The short block instruction benchmark program (short_loop.asm) by OTIR
; to the video processor's control port.
;
; Assembled at build time and packed as 000001.nabu into nabupc/short_otir.npz.

INPUT: equ 0

        include "short_loop.asm"
