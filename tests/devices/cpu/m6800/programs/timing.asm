; Cycle-count program for the MC6800, MC6801 and HD6301 maps: loads, a
; direct store, a counted loop, indexed store, stack, subroutine.  The
; tests add up each map's cycles by hand and stop the processor on the
; instruction the sum predicts.
	cpu 6800

	* = $1000
start	lds #$01ff
	ldaa #$10
	ldab #$03
	staa $40
loop	adda $40
	decb
	bne loop
	ldx #$2000
	stab 0,x
	inx
	psha
	pula
	jsr sub
	nop
done	bra done

sub	tab
	rts

	* = $fffe
	dw start
	code
