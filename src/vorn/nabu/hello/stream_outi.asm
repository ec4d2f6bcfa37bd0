; The streaming benchmark program (stream_loop.asm) by unrolled OUTI: 256
; of them in a row for each block.
;
; Assembled at build time and packed as 000001.nabu into nabupc/stream_outi.npz.

UNROLLED: equ 1

outi4:  macro
        outi
        outi
        outi
        outi
        endm

outi16: macro
        outi4
        outi4
        outi4
        outi4
        endm

outi64: macro
        outi16
        outi16
        outi16
        outi16
        endm

outi256: macro
        outi64
        outi64
        outi64
        outi64
        endm

        include "stream_loop.asm"
