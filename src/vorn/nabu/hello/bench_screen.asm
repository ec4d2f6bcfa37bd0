; The video processor's screen of the benchmark programs, as the including
; program chooses it with TEXT1: 1 gives TEXT 1 (40 x 24 characters), 0
; gives Graphic 1 (32 x 24) with its sprites off by R#8.  Both show white
; on blue with the display and the frame interrupt on.  NAMES, PATTERNS
; and COLOURS are the screen's tables; vdp_setup to vdp_end holds the
; (value, 0x80 + register) pairs for vdp_table (bench_common.asm).

 if TEXT1
NAMES:   equ 0x0000            ; TEXT 1 name table
PATTERNS: equ 0x0800           ; TEXT 1 pattern table
COLOURS: equ 0x2000            ; not shown by TEXT 1
vdp_setup:
        defb 0x00, 0x8f            ; R15: status register 0
        defb 0x00, 0x80            ; R0: TEXT 1
        defb 0x70, 0x81            ; R1: display on, frame interrupt, TEXT 1
        defb 0x00, 0x82            ; R2: names at 0x0000
        defb 0x00, 0x83
        defb 0x01, 0x84            ; R4: patterns at 0x0800
        defb 0x00, 0x85
        defb 0x00, 0x86
        defb 0xf4, 0x87            ; R7: white on blue
        defb 0x08, 0x88            ; R8: 64K VRAM
        defb 0x00, 0x89            ; R9: 192 lines, 60 Hz, no interlace
        defb 0x00, 0x8a
        defb 0x00, 0x8b
        defb 0x00, 0x8e            ; R14: VRAM page 0
        defb 0x00, 0x92            ; R18: no display adjust
        defb 0x00, 0x97            ; R23: no vertical scroll
vdp_end:
 else
NAMES:   equ 0x1800            ; Graphic 1 name table
PATTERNS: equ 0x0000           ; Graphic 1 pattern table
COLOURS: equ 0x2000            ; Graphic 1 colour table
vdp_setup:
        defb 0x00, 0x8f            ; R15: status register 0
        defb 0x00, 0x80            ; R0: Graphic 1
        defb 0x60, 0x81            ; R1: display on, frame interrupt, Graphic 1
        defb 0x06, 0x82            ; R2: names at 0x1800
        defb 0x80, 0x83            ; R3: colours at 0x2000
        defb 0x00, 0x84            ; R4: patterns at 0x0000
        defb 0x36, 0x85            ; R5: sprite attributes at 0x1B00
        defb 0x07, 0x86            ; R6: sprite patterns at 0x3800
        defb 0xf4, 0x87            ; R7: white on blue
        defb 0x0a, 0x88            ; R8: 64K VRAM, sprites off
        defb 0x00, 0x89            ; R9: 192 lines, 60 Hz, no interlace
        defb 0x00, 0x8a            ; R10: colours below 16K
        defb 0x00, 0x8b            ; R11: sprite attributes below 32K
        defb 0x00, 0x8e            ; R14: VRAM page 0
        defb 0x00, 0x92            ; R18: no display adjust
        defb 0x00, 0x97            ; R23: no vertical scroll
vdp_end:
 endif
