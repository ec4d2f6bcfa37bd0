; The streaming benchmark program (stream_loop.asm) by OTIR.
;
; Assembled at build time and packed as 000001.nabu into nabupc/stream_otir.npz.

UNROLLED: equ 0

        include "stream_loop.asm"
