; The streaming benchmark program (stream_loop.asm) by unrolled OUTI: 256
; of them in a row for each block.
;
; Assembled at build time and packed as 000001.nabu into nabupc/stream_outi.npz.

UNROLLED: equ 1

outi16: macro
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        endm

outi256: macro
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        outi16
        endm

        include "stream_loop.asm"
