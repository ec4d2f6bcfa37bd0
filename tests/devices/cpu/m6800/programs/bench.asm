; Speed program for the MC6803: loads, stores, arithmetic and branches over
; the internal RAM (0080-00FF) and external RAM, with the free-running
; counter read as it runs.
	cpu 6803

	* = $1000
start	lds #$0fff
	ldx #$0080
loop	ldaa 0,x
	adda #1
	staa 0,x
	ldab $0200
	eorb #$55
	stab $0200
	ldd $09
	addd $0300
	std $0300
	psha
	pula
	inx
	cpx #$0100
	bne loop
	jsr sub
	bra start

sub	ldaa $0400
	inca
	staa $0400
	rts

	* = $fffe
	dw start
	code
