// The base page's cases, one per opcode, included where the page is run:
// Z80_OP(n) begins the case of opcode n, with op the opcode as a constant
// inside it, and Z80_NEXT ends it (a break out of the switch, or the next
// instruction's fetch and jump); the case owes its own cycle-table entry.
// Z80_NEXT_AFTER_EI ends EI, whose latch the run loop looks at before the
// next instruction.
	Z80_OP(0x00) owe_base(c, op); Z80_NEXT;                                                         // NOP
	Z80_OP(0x01) owe_base(c, op); m_bc.d = fetch_operand_word(c, at); Z80_NEXT;                          // LD BC,nn
	Z80_OP(0x02) owe_base(c, op); write_memory_byte(c, m_bc.w.l, A); m_wz.d = u16(((m_bc.b.l + 1) & 0xff) | (A << 8)); Z80_NEXT;   // LD (BC),A
	Z80_OP(0x03) owe_base(c, op); internal_cycles_ir(c, 2); m_bc.w.l++; Z80_NEXT;                      // INC BC
	Z80_OP(0x04) owe_base(c, op); m_bc.b.h = alu_inc(m_bc.b.h); Z80_NEXT;                           // INC B
	Z80_OP(0x05) owe_base(c, op); m_bc.b.h = alu_dec(m_bc.b.h); Z80_NEXT;                           // DEC B
	Z80_OP(0x06) owe_base(c, op); m_bc.b.h = fetch_operand_byte(c, at); Z80_NEXT;                        // LD B,n
	Z80_OP(0x07) owe_base(c, op); A = u8((A << 1) | (A >> 7)); F = (F & (SF | ZF | PF)) | (A & (YF | XF | CF)); Z80_NEXT;   // RLCA
	Z80_OP(0x08) owe_base(c, op); std::swap(m_af.w.l, m_af2.w.l); Z80_NEXT;                             // EX AF,AF'
	Z80_OP(0x09) owe_base(c, op); add_hl_word(c, m_hl, m_bc.w.l); Z80_NEXT;                            // ADD HL,BC
	Z80_OP(0x0a) owe_base(c, op); A = read_memory_byte(c, m_bc.w.l); m_wz.d = u16(m_bc.w.l + 1); Z80_NEXT;             // LD A,(BC)
	Z80_OP(0x0b) owe_base(c, op); internal_cycles_ir(c, 2); m_bc.w.l--; Z80_NEXT;                      // DEC BC
	Z80_OP(0x0c) owe_base(c, op); m_bc.b.l = alu_inc(m_bc.b.l); Z80_NEXT;                           // INC C
	Z80_OP(0x0d) owe_base(c, op); m_bc.b.l = alu_dec(m_bc.b.l); Z80_NEXT;                           // DEC C
	Z80_OP(0x0e) owe_base(c, op); m_bc.b.l = fetch_operand_byte(c, at); Z80_NEXT;                        // LD C,n
	Z80_OP(0x0f) owe_base(c, op); F = (F & (SF | ZF | PF)) | (A & CF); A = u8((A >> 1) | (A << 7)); F |= A & (YF | XF); Z80_NEXT;   // RRCA

	Z80_OP(0x10) owe_base(c, op); decrement_jump_nonzero(c, at); Z80_NEXT;                               // DJNZ e
	Z80_OP(0x11) owe_base(c, op); m_de.d = fetch_operand_word(c, at); Z80_NEXT;                          // LD DE,nn
	Z80_OP(0x12) owe_base(c, op); write_memory_byte(c, m_de.w.l, A); m_wz.d = u16(((m_de.b.l + 1) & 0xff) | (A << 8)); Z80_NEXT;   // LD (DE),A
	Z80_OP(0x13) owe_base(c, op); internal_cycles_ir(c, 2); m_de.w.l++; Z80_NEXT;                      // INC DE
	Z80_OP(0x14) owe_base(c, op); m_de.b.h = alu_inc(m_de.b.h); Z80_NEXT;                           // INC D
	Z80_OP(0x15) owe_base(c, op); m_de.b.h = alu_dec(m_de.b.h); Z80_NEXT;                           // DEC D
	Z80_OP(0x16) owe_base(c, op); m_de.b.h = fetch_operand_byte(c, at); Z80_NEXT;                        // LD D,n
	Z80_OP(0x17) owe_base(c, op);                                                                // RLA
	{
		u8 const result = u8((A << 1) | (F & CF));
		F = (F & (SF | ZF | PF)) | (A >> 7) | (result & (YF | XF));
		A = result;
		Z80_NEXT;
	}
	Z80_OP(0x18) owe_base(c, op); jump_relative_back_noted(c, at); Z80_NEXT;                                        // JR e
	Z80_OP(0x19) owe_base(c, op); add_hl_word(c, m_hl, m_de.w.l); Z80_NEXT;                            // ADD HL,DE
	Z80_OP(0x1a) owe_base(c, op); A = read_memory_byte(c, m_de.w.l); m_wz.d = u16(m_de.w.l + 1); Z80_NEXT;             // LD A,(DE)
	Z80_OP(0x1b) owe_base(c, op); internal_cycles_ir(c, 2); m_de.w.l--; Z80_NEXT;                      // DEC DE
	Z80_OP(0x1c) owe_base(c, op); m_de.b.l = alu_inc(m_de.b.l); Z80_NEXT;                           // INC E
	Z80_OP(0x1d) owe_base(c, op); m_de.b.l = alu_dec(m_de.b.l); Z80_NEXT;                           // DEC E
	Z80_OP(0x1e) owe_base(c, op); m_de.b.l = fetch_operand_byte(c, at); Z80_NEXT;                        // LD E,n
	Z80_OP(0x1f) owe_base(c, op);                                                                // RRA
	{
		u8 const result = u8((A >> 1) | ((F & CF) << 7));
		F = (F & (SF | ZF | PF)) | (A & CF) | (result & (YF | XF));
		A = result;
		Z80_NEXT;
	}

	Z80_OP(0x20) owe_base(c, op); if (!(F & ZF)) { owe_extra(c, op); jump_relative_back_noted(c, at); } else fetch_operand_byte(c, at); Z80_NEXT;   // JR NZ,e
	Z80_OP(0x21) owe_base(c, op); m_hl.d = fetch_operand_word(c, at); Z80_NEXT;                          // LD HL,nn
	Z80_OP(0x22) owe_base(c, op);                                                                    // LD (nn),HL
	{
		u16 const ea = m_ea = fetch_operand_word(c, at);
		write_memory_word(c, ea, m_hl.w.l);
		m_wz.d = u16(ea + 1);
		Z80_NEXT;
	}
	Z80_OP(0x23) owe_base(c, op); internal_cycles_ir(c, 2); m_hl.w.l++; Z80_NEXT;                      // INC HL
	Z80_OP(0x24) owe_base(c, op); m_hl.b.h = alu_inc(m_hl.b.h); Z80_NEXT;                           // INC H
	Z80_OP(0x25) owe_base(c, op); m_hl.b.h = alu_dec(m_hl.b.h); Z80_NEXT;                           // DEC H
	Z80_OP(0x26) owe_base(c, op); m_hl.b.h = fetch_operand_byte(c, at); Z80_NEXT;                        // LD H,n
	Z80_OP(0x27) owe_base(c, op); decimal_adjust(); Z80_NEXT;                                       // DAA
	Z80_OP(0x28) owe_base(c, op); if (F & ZF) { owe_extra(c, op); jump_relative_back_noted(c, at); } else fetch_operand_byte(c, at); Z80_NEXT;      // JR Z,e
	Z80_OP(0x29) owe_base(c, op); add_hl_word(c, m_hl, m_hl.w.l); Z80_NEXT;                            // ADD HL,HL
	Z80_OP(0x2a) owe_base(c, op);                                                                // LD HL,(nn)
	{
		u16 const ea = m_ea = fetch_operand_word(c, at);
		m_hl.d = read_memory_word(c, ea);
		m_wz.d = u16(ea + 1);
		Z80_NEXT;
	}
	Z80_OP(0x2b) owe_base(c, op); internal_cycles_ir(c, 2); m_hl.w.l--; Z80_NEXT;                      // DEC HL
	Z80_OP(0x2c) owe_base(c, op); m_hl.b.l = alu_inc(m_hl.b.l); Z80_NEXT;                           // INC L
	Z80_OP(0x2d) owe_base(c, op); m_hl.b.l = alu_dec(m_hl.b.l); Z80_NEXT;                           // DEC L
	Z80_OP(0x2e) owe_base(c, op); m_hl.b.l = fetch_operand_byte(c, at); Z80_NEXT;                        // LD L,n
	Z80_OP(0x2f) owe_base(c, op); A = ~A; F = (F & (SF | ZF | PF | CF)) | HF | NF | (A & (YF | XF)); Z80_NEXT;      // CPL

	Z80_OP(0x30) owe_base(c, op); if (!(F & CF)) { owe_extra(c, op); jump_relative_back_noted(c, at); } else fetch_operand_byte(c, at); Z80_NEXT;   // JR NC,e
	Z80_OP(0x31) owe_base(c, op); m_sp.d = fetch_operand_word(c, at); Z80_NEXT;                          // LD SP,nn
	Z80_OP(0x32) owe_base(c, op);                                                                    // LD (nn),A
	{
		u16 const ea = m_ea = fetch_operand_word(c, at);
		write_memory_byte(c, ea, A);
		m_wz.d = u16(((ea + 1) & 0xff) | (A << 8));
		Z80_NEXT;
	}
	Z80_OP(0x33) owe_base(c, op); internal_cycles_ir(c, 2); m_sp.w.l++; Z80_NEXT;                      // INC SP
	Z80_OP(0x34) owe_base(c, op);                                                                // INC (HL)
	{
		u8 const value = alu_inc(read_memory_byte(c, m_hl.w.l));
		internal_cycle(c, m_hl.w.l);
		write_memory_byte(c, m_hl.w.l, value);
		Z80_NEXT;
	}
	Z80_OP(0x35) owe_base(c, op);                                                                // DEC (HL)
	{
		u8 const value = alu_dec(read_memory_byte(c, m_hl.w.l));
		internal_cycle(c, m_hl.w.l);
		write_memory_byte(c, m_hl.w.l, value);
		Z80_NEXT;
	}
	Z80_OP(0x36) owe_base(c, op); write_memory_byte(c, m_hl.w.l, fetch_operand_byte(c, at)); Z80_NEXT;     // LD (HL),n
	Z80_OP(0x37) owe_base(c, op); F = (F & (SF | ZF | PF)) | ((A | F) & (YF | XF)) | CF; Z80_NEXT; // SCF
	Z80_OP(0x38) owe_base(c, op); if (F & CF) { owe_extra(c, op); jump_relative_back_noted(c, at); } else fetch_operand_byte(c, at); Z80_NEXT;      // JR C,e
	Z80_OP(0x39) owe_base(c, op); add_hl_word(c, m_hl, m_sp.w.l); Z80_NEXT;                            // ADD HL,SP
	Z80_OP(0x3a) owe_base(c, op); m_ea = fetch_operand_word(c, at); A = read_memory_byte(c, m_ea); m_wz.d = u16(m_ea + 1); Z80_NEXT;   // LD A,(nn)
	Z80_OP(0x3b) owe_base(c, op); internal_cycles_ir(c, 2); m_sp.w.l--; Z80_NEXT;                      // DEC SP
	Z80_OP(0x3c) owe_base(c, op); A = alu_inc(A); Z80_NEXT;                                         // INC A
	Z80_OP(0x3d) owe_base(c, op); A = alu_dec(A); Z80_NEXT;                                         // DEC A
	Z80_OP(0x3e) owe_base(c, op); A = fetch_operand_byte(c, at); Z80_NEXT;                               // LD A,n
	Z80_OP(0x3f) owe_base(c, op); F = ((F & (SF | ZF | PF | CF)) | ((F & CF) << 4) | ((A | F) & (YF | XF))) ^ CF; Z80_NEXT;   // CCF

	// LD r,r'
	Z80_OP(0x40) owe_base(c, op); m_bc.b.h = m_bc.b.h; Z80_NEXT;                                    // LD B,B
	Z80_OP(0x41) owe_base(c, op); m_bc.b.h = m_bc.b.l; Z80_NEXT;                                    // LD B,C
	Z80_OP(0x42) owe_base(c, op); m_bc.b.h = m_de.b.h; Z80_NEXT;                                    // LD B,D
	Z80_OP(0x43) owe_base(c, op); m_bc.b.h = m_de.b.l; Z80_NEXT;                                    // LD B,E
	Z80_OP(0x44) owe_base(c, op); m_bc.b.h = m_hl.b.h; Z80_NEXT;                                    // LD B,H
	Z80_OP(0x45) owe_base(c, op); m_bc.b.h = m_hl.b.l; Z80_NEXT;                                    // LD B,L
	Z80_OP(0x46) owe_base(c, op); m_bc.b.h = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD B,(HL)
	Z80_OP(0x47) owe_base(c, op); m_bc.b.h = A; Z80_NEXT;                                           // LD B,A
	Z80_OP(0x48) owe_base(c, op); m_bc.b.l = m_bc.b.h; Z80_NEXT;                                    // LD C,B
	Z80_OP(0x49) owe_base(c, op); m_bc.b.l = m_bc.b.l; Z80_NEXT;                                    // LD C,C
	Z80_OP(0x4a) owe_base(c, op); m_bc.b.l = m_de.b.h; Z80_NEXT;                                    // LD C,D
	Z80_OP(0x4b) owe_base(c, op); m_bc.b.l = m_de.b.l; Z80_NEXT;                                    // LD C,E
	Z80_OP(0x4c) owe_base(c, op); m_bc.b.l = m_hl.b.h; Z80_NEXT;                                    // LD C,H
	Z80_OP(0x4d) owe_base(c, op); m_bc.b.l = m_hl.b.l; Z80_NEXT;                                    // LD C,L
	Z80_OP(0x4e) owe_base(c, op); m_bc.b.l = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD C,(HL)
	Z80_OP(0x4f) owe_base(c, op); m_bc.b.l = A; Z80_NEXT;                                           // LD C,A
	Z80_OP(0x50) owe_base(c, op); m_de.b.h = m_bc.b.h; Z80_NEXT;                                    // LD D,B
	Z80_OP(0x51) owe_base(c, op); m_de.b.h = m_bc.b.l; Z80_NEXT;                                    // LD D,C
	Z80_OP(0x52) owe_base(c, op); m_de.b.h = m_de.b.h; Z80_NEXT;                                    // LD D,D
	Z80_OP(0x53) owe_base(c, op); m_de.b.h = m_de.b.l; Z80_NEXT;                                    // LD D,E
	Z80_OP(0x54) owe_base(c, op); m_de.b.h = m_hl.b.h; Z80_NEXT;                                    // LD D,H
	Z80_OP(0x55) owe_base(c, op); m_de.b.h = m_hl.b.l; Z80_NEXT;                                    // LD D,L
	Z80_OP(0x56) owe_base(c, op); m_de.b.h = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD D,(HL)
	Z80_OP(0x57) owe_base(c, op); m_de.b.h = A; Z80_NEXT;                                           // LD D,A
	Z80_OP(0x58) owe_base(c, op); m_de.b.l = m_bc.b.h; Z80_NEXT;                                    // LD E,B
	Z80_OP(0x59) owe_base(c, op); m_de.b.l = m_bc.b.l; Z80_NEXT;                                    // LD E,C
	Z80_OP(0x5a) owe_base(c, op); m_de.b.l = m_de.b.h; Z80_NEXT;                                    // LD E,D
	Z80_OP(0x5b) owe_base(c, op); m_de.b.l = m_de.b.l; Z80_NEXT;                                    // LD E,E
	Z80_OP(0x5c) owe_base(c, op); m_de.b.l = m_hl.b.h; Z80_NEXT;                                    // LD E,H
	Z80_OP(0x5d) owe_base(c, op); m_de.b.l = m_hl.b.l; Z80_NEXT;                                    // LD E,L
	Z80_OP(0x5e) owe_base(c, op); m_de.b.l = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD E,(HL)
	Z80_OP(0x5f) owe_base(c, op); m_de.b.l = A; Z80_NEXT;                                           // LD E,A
	Z80_OP(0x60) owe_base(c, op); m_hl.b.h = m_bc.b.h; Z80_NEXT;                                    // LD H,B
	Z80_OP(0x61) owe_base(c, op); m_hl.b.h = m_bc.b.l; Z80_NEXT;                                    // LD H,C
	Z80_OP(0x62) owe_base(c, op); m_hl.b.h = m_de.b.h; Z80_NEXT;                                    // LD H,D
	Z80_OP(0x63) owe_base(c, op); m_hl.b.h = m_de.b.l; Z80_NEXT;                                    // LD H,E
	Z80_OP(0x64) owe_base(c, op); m_hl.b.h = m_hl.b.h; Z80_NEXT;                                    // LD H,H
	Z80_OP(0x65) owe_base(c, op); m_hl.b.h = m_hl.b.l; Z80_NEXT;                                    // LD H,L
	Z80_OP(0x66) owe_base(c, op); m_hl.b.h = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD H,(HL)
	Z80_OP(0x67) owe_base(c, op); m_hl.b.h = A; Z80_NEXT;                                           // LD H,A
	Z80_OP(0x68) owe_base(c, op); m_hl.b.l = m_bc.b.h; Z80_NEXT;                                    // LD L,B
	Z80_OP(0x69) owe_base(c, op); m_hl.b.l = m_bc.b.l; Z80_NEXT;                                    // LD L,C
	Z80_OP(0x6a) owe_base(c, op); m_hl.b.l = m_de.b.h; Z80_NEXT;                                    // LD L,D
	Z80_OP(0x6b) owe_base(c, op); m_hl.b.l = m_de.b.l; Z80_NEXT;                                    // LD L,E
	Z80_OP(0x6c) owe_base(c, op); m_hl.b.l = m_hl.b.h; Z80_NEXT;                                    // LD L,H
	Z80_OP(0x6d) owe_base(c, op); m_hl.b.l = m_hl.b.l; Z80_NEXT;                                    // LD L,L
	Z80_OP(0x6e) owe_base(c, op); m_hl.b.l = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                  // LD L,(HL)
	Z80_OP(0x6f) owe_base(c, op); m_hl.b.l = A; Z80_NEXT;                                           // LD L,A
	Z80_OP(0x70) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_bc.b.h); Z80_NEXT;                  // LD (HL),B
	Z80_OP(0x71) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_bc.b.l); Z80_NEXT;                  // LD (HL),C
	Z80_OP(0x72) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_de.b.h); Z80_NEXT;                  // LD (HL),D
	Z80_OP(0x73) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_de.b.l); Z80_NEXT;                  // LD (HL),E
	Z80_OP(0x74) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_hl.b.h); Z80_NEXT;                  // LD (HL),H
	Z80_OP(0x75) owe_base(c, op); write_memory_byte(c, m_hl.w.l, m_hl.b.l); Z80_NEXT;                  // LD (HL),L
	Z80_OP(0x76) owe_base(c, op); m_halt = 1; call_attention(); c.store(); host().bus_halt(1); c.load(); Z80_NEXT;       // HALT
	Z80_OP(0x77) owe_base(c, op); write_memory_byte(c, m_hl.w.l, A); Z80_NEXT;                         // LD (HL),A
	Z80_OP(0x78) owe_base(c, op); A = m_bc.b.h; Z80_NEXT;                                           // LD A,B
	Z80_OP(0x79) owe_base(c, op); A = m_bc.b.l; Z80_NEXT;                                           // LD A,C
	Z80_OP(0x7a) owe_base(c, op); A = m_de.b.h; Z80_NEXT;                                           // LD A,D
	Z80_OP(0x7b) owe_base(c, op); A = m_de.b.l; Z80_NEXT;                                           // LD A,E
	Z80_OP(0x7c) owe_base(c, op); A = m_hl.b.h; Z80_NEXT;                                           // LD A,H
	Z80_OP(0x7d) owe_base(c, op); A = m_hl.b.l; Z80_NEXT;                                           // LD A,L
	Z80_OP(0x7e) owe_base(c, op); A = read_memory_byte(c, m_hl.w.l); Z80_NEXT;                         // LD A,(HL)
	Z80_OP(0x7f) owe_base(c, op); Z80_NEXT;                                                         // LD A,A

	// ALU A,r
	Z80_OP(0x80) owe_base(c, op); alu_add(m_bc.b.h); Z80_NEXT;                                      // ADD A,B
	Z80_OP(0x81) owe_base(c, op); alu_add(m_bc.b.l); Z80_NEXT;                                      // ADD A,C
	Z80_OP(0x82) owe_base(c, op); alu_add(m_de.b.h); Z80_NEXT;                                      // ADD A,D
	Z80_OP(0x83) owe_base(c, op); alu_add(m_de.b.l); Z80_NEXT;                                      // ADD A,E
	Z80_OP(0x84) owe_base(c, op); alu_add(m_hl.b.h); Z80_NEXT;                                      // ADD A,H
	Z80_OP(0x85) owe_base(c, op); alu_add(m_hl.b.l); Z80_NEXT;                                      // ADD A,L
	Z80_OP(0x86) owe_base(c, op); alu_add(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // ADD A,(HL)
	Z80_OP(0x87) owe_base(c, op); alu_add(A); Z80_NEXT;                                             // ADD A,A
	Z80_OP(0x88) owe_base(c, op); alu_adc(m_bc.b.h); Z80_NEXT;                                      // ADC A,B
	Z80_OP(0x89) owe_base(c, op); alu_adc(m_bc.b.l); Z80_NEXT;                                      // ADC A,C
	Z80_OP(0x8a) owe_base(c, op); alu_adc(m_de.b.h); Z80_NEXT;                                      // ADC A,D
	Z80_OP(0x8b) owe_base(c, op); alu_adc(m_de.b.l); Z80_NEXT;                                      // ADC A,E
	Z80_OP(0x8c) owe_base(c, op); alu_adc(m_hl.b.h); Z80_NEXT;                                      // ADC A,H
	Z80_OP(0x8d) owe_base(c, op); alu_adc(m_hl.b.l); Z80_NEXT;                                      // ADC A,L
	Z80_OP(0x8e) owe_base(c, op); alu_adc(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // ADC A,(HL)
	Z80_OP(0x8f) owe_base(c, op); alu_adc(A); Z80_NEXT;                                             // ADC A,A
	Z80_OP(0x90) owe_base(c, op); alu_sub(m_bc.b.h); Z80_NEXT;                                      // SUB B
	Z80_OP(0x91) owe_base(c, op); alu_sub(m_bc.b.l); Z80_NEXT;                                      // SUB C
	Z80_OP(0x92) owe_base(c, op); alu_sub(m_de.b.h); Z80_NEXT;                                      // SUB D
	Z80_OP(0x93) owe_base(c, op); alu_sub(m_de.b.l); Z80_NEXT;                                      // SUB E
	Z80_OP(0x94) owe_base(c, op); alu_sub(m_hl.b.h); Z80_NEXT;                                      // SUB H
	Z80_OP(0x95) owe_base(c, op); alu_sub(m_hl.b.l); Z80_NEXT;                                      // SUB L
	Z80_OP(0x96) owe_base(c, op); alu_sub(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // SUB (HL)
	Z80_OP(0x97) owe_base(c, op); alu_sub(A); Z80_NEXT;                                             // SUB A
	Z80_OP(0x98) owe_base(c, op); alu_sbc(m_bc.b.h); Z80_NEXT;                                      // SBC A,B
	Z80_OP(0x99) owe_base(c, op); alu_sbc(m_bc.b.l); Z80_NEXT;                                      // SBC A,C
	Z80_OP(0x9a) owe_base(c, op); alu_sbc(m_de.b.h); Z80_NEXT;                                      // SBC A,D
	Z80_OP(0x9b) owe_base(c, op); alu_sbc(m_de.b.l); Z80_NEXT;                                      // SBC A,E
	Z80_OP(0x9c) owe_base(c, op); alu_sbc(m_hl.b.h); Z80_NEXT;                                      // SBC A,H
	Z80_OP(0x9d) owe_base(c, op); alu_sbc(m_hl.b.l); Z80_NEXT;                                      // SBC A,L
	Z80_OP(0x9e) owe_base(c, op); alu_sbc(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // SBC A,(HL)
	Z80_OP(0x9f) owe_base(c, op); alu_sbc(A); Z80_NEXT;                                             // SBC A,A
	Z80_OP(0xa0) owe_base(c, op); alu_and(m_bc.b.h); Z80_NEXT;                                      // AND B
	Z80_OP(0xa1) owe_base(c, op); alu_and(m_bc.b.l); Z80_NEXT;                                      // AND C
	Z80_OP(0xa2) owe_base(c, op); alu_and(m_de.b.h); Z80_NEXT;                                      // AND D
	Z80_OP(0xa3) owe_base(c, op); alu_and(m_de.b.l); Z80_NEXT;                                      // AND E
	Z80_OP(0xa4) owe_base(c, op); alu_and(m_hl.b.h); Z80_NEXT;                                      // AND H
	Z80_OP(0xa5) owe_base(c, op); alu_and(m_hl.b.l); Z80_NEXT;                                      // AND L
	Z80_OP(0xa6) owe_base(c, op); alu_and(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // AND (HL)
	Z80_OP(0xa7) owe_base(c, op); alu_and(A); Z80_NEXT;                                             // AND A
	Z80_OP(0xa8) owe_base(c, op); alu_xor(m_bc.b.h); Z80_NEXT;                                      // XOR B
	Z80_OP(0xa9) owe_base(c, op); alu_xor(m_bc.b.l); Z80_NEXT;                                      // XOR C
	Z80_OP(0xaa) owe_base(c, op); alu_xor(m_de.b.h); Z80_NEXT;                                      // XOR D
	Z80_OP(0xab) owe_base(c, op); alu_xor(m_de.b.l); Z80_NEXT;                                      // XOR E
	Z80_OP(0xac) owe_base(c, op); alu_xor(m_hl.b.h); Z80_NEXT;                                      // XOR H
	Z80_OP(0xad) owe_base(c, op); alu_xor(m_hl.b.l); Z80_NEXT;                                      // XOR L
	Z80_OP(0xae) owe_base(c, op); alu_xor(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                    // XOR (HL)
	Z80_OP(0xaf) owe_base(c, op); alu_xor(A); Z80_NEXT;                                             // XOR A
	Z80_OP(0xb0) owe_base(c, op); alu_or(m_bc.b.h); Z80_NEXT;                                       // OR B
	Z80_OP(0xb1) owe_base(c, op); alu_or(m_bc.b.l); Z80_NEXT;                                       // OR C
	Z80_OP(0xb2) owe_base(c, op); alu_or(m_de.b.h); Z80_NEXT;                                       // OR D
	Z80_OP(0xb3) owe_base(c, op); alu_or(m_de.b.l); Z80_NEXT;                                       // OR E
	Z80_OP(0xb4) owe_base(c, op); alu_or(m_hl.b.h); Z80_NEXT;                                       // OR H
	Z80_OP(0xb5) owe_base(c, op); alu_or(m_hl.b.l); Z80_NEXT;                                       // OR L
	Z80_OP(0xb6) owe_base(c, op); alu_or(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                     // OR (HL)
	Z80_OP(0xb7) owe_base(c, op); alu_or(A); Z80_NEXT;                                              // OR A
	Z80_OP(0xb8) owe_base(c, op); alu_cp(m_bc.b.h); Z80_NEXT;                                       // CP B
	Z80_OP(0xb9) owe_base(c, op); alu_cp(m_bc.b.l); Z80_NEXT;                                       // CP C
	Z80_OP(0xba) owe_base(c, op); alu_cp(m_de.b.h); Z80_NEXT;                                       // CP D
	Z80_OP(0xbb) owe_base(c, op); alu_cp(m_de.b.l); Z80_NEXT;                                       // CP E
	Z80_OP(0xbc) owe_base(c, op); alu_cp(m_hl.b.h); Z80_NEXT;                                       // CP H
	Z80_OP(0xbd) owe_base(c, op); alu_cp(m_hl.b.l); Z80_NEXT;                                       // CP L
	Z80_OP(0xbe) owe_base(c, op); alu_cp(read_memory_byte(c, m_hl.w.l)); Z80_NEXT;                     // CP (HL)
	Z80_OP(0xbf) owe_base(c, op); alu_cp(A); Z80_NEXT;                                              // CP A

	Z80_OP(0xc0) owe_base(c, op); return_conditional(c, !(F & ZF), op); Z80_NEXT;                      // RET NZ
	Z80_OP(0xc1) owe_base(c, op); m_bc.d = pop_word(c); Z80_NEXT;                                    // POP BC
	Z80_OP(0xc2) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (!(F & ZF)) m_pc.d = m_wz.w.l; Z80_NEXT;           // JP NZ,nn
	Z80_OP(0xc3) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); m_pc.d = m_wz.w.l; Z80_NEXT;         // JP nn
	Z80_OP(0xc4) owe_base(c, op); call_conditional(c, !(F & ZF), op, at); Z80_NEXT;                        // CALL NZ,nn
	Z80_OP(0xc5) owe_base(c, op); push_word_delayed(c, m_bc.w.l); Z80_NEXT;                            // PUSH BC
	Z80_OP(0xc6) owe_base(c, op); alu_add(fetch_operand_byte(c, at)); Z80_NEXT;                          // ADD A,n
	Z80_OP(0xc7) owe_base(c, op); restart(c, 0x00); Z80_NEXT;                                       // RST 00h
	Z80_OP(0xc8) owe_base(c, op); return_conditional(c, F & ZF, op); Z80_NEXT;                         // RET Z
	Z80_OP(0xc9) owe_base(c, op); m_pc.d = pop_word(c); m_wz.d = m_pc.w.l; Z80_NEXT;                   // RET
	Z80_OP(0xca) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (F & ZF) m_pc.d = m_wz.w.l; Z80_NEXT;              // JP Z,nn
	Z80_OP(0xcb) owe_base(c, op); c.store(); execute_prefix_cb(); c.load(); Z80_NEXT;
	Z80_OP(0xcc) owe_base(c, op); call_conditional(c, F & ZF, op, at); Z80_NEXT;                           // CALL Z,nn
	Z80_OP(0xcd) owe_base(c, op); call_absolute(c, at); Z80_NEXT;                                        // CALL nn
	Z80_OP(0xce) owe_base(c, op); alu_adc(fetch_operand_byte(c, at)); Z80_NEXT;                          // ADC A,n
	Z80_OP(0xcf) owe_base(c, op); restart(c, 0x08); Z80_NEXT;                                       // RST 08h

	Z80_OP(0xd0) owe_base(c, op); return_conditional(c, !(F & CF), op); Z80_NEXT;                      // RET NC
	Z80_OP(0xd1) owe_base(c, op); m_de.d = pop_word(c); Z80_NEXT;                                    // POP DE
	Z80_OP(0xd2) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (!(F & CF)) m_pc.d = m_wz.w.l; Z80_NEXT;           // JP NC,nn
	Z80_OP(0xd3) owe_base(c, op); out_port_immediate(c, at); Z80_NEXT;                                   // OUT (n),A
	Z80_OP(0xd4) owe_base(c, op); call_conditional(c, !(F & CF), op, at); Z80_NEXT;                        // CALL NC,nn
	Z80_OP(0xd5) owe_base(c, op); push_word_delayed(c, m_de.w.l); Z80_NEXT;                            // PUSH DE
	Z80_OP(0xd6) owe_base(c, op); alu_sub(fetch_operand_byte(c, at)); Z80_NEXT;                          // SUB n
	Z80_OP(0xd7) owe_base(c, op); restart(c, 0x10); Z80_NEXT;                                       // RST 10h
	Z80_OP(0xd8) owe_base(c, op); return_conditional(c, F & CF, op); Z80_NEXT;                         // RET C
	Z80_OP(0xd9) owe_base(c, op); std::swap(m_bc.w.l, m_bc2.w.l); std::swap(m_de.w.l, m_de2.w.l); std::swap(m_hl.w.l, m_hl2.w.l); Z80_NEXT;   // EXX
	Z80_OP(0xda) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (F & CF) m_pc.d = m_wz.w.l; Z80_NEXT;              // JP C,nn
	Z80_OP(0xdb) owe_base(c, op); in_port_immediate(c, at); Z80_NEXT;                                    // IN A,(n)
	Z80_OP(0xdc) owe_base(c, op); call_conditional(c, F & CF, op, at); Z80_NEXT;                           // CALL C,nn
	Z80_OP(0xdd) owe_base(c, op); c.store(); execute_prefix_xy<false>(); c.load(); Z80_NEXT;
	Z80_OP(0xde) owe_base(c, op); alu_sbc(fetch_operand_byte(c, at)); Z80_NEXT;                          // SBC A,n
	Z80_OP(0xdf) owe_base(c, op); restart(c, 0x18); Z80_NEXT;                                       // RST 18h

	Z80_OP(0xe0) owe_base(c, op); return_conditional(c, !(F & PF), op); Z80_NEXT;                      // RET PO
	Z80_OP(0xe1) owe_base(c, op); m_hl.d = pop_word(c); Z80_NEXT;                                    // POP HL
	Z80_OP(0xe2) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (!(F & PF)) m_pc.d = m_wz.w.l; Z80_NEXT;           // JP PO,nn
	Z80_OP(0xe3) owe_base(c, op); c.store(); exchange_stack_word(m_hl); c.load(); Z80_NEXT;                              // EX (SP),HL
	Z80_OP(0xe4) owe_base(c, op); call_conditional(c, !(F & PF), op, at); Z80_NEXT;                        // CALL PO,nn
	Z80_OP(0xe5) owe_base(c, op); push_word_delayed(c, m_hl.w.l); Z80_NEXT;                            // PUSH HL
	Z80_OP(0xe6) owe_base(c, op); alu_and(fetch_operand_byte(c, at)); Z80_NEXT;                          // AND n
	Z80_OP(0xe7) owe_base(c, op); restart(c, 0x20); Z80_NEXT;                                       // RST 20h
	Z80_OP(0xe8) owe_base(c, op); return_conditional(c, F & PF, op); Z80_NEXT;                         // RET PE
	Z80_OP(0xe9) owe_base(c, op); m_pc.d = m_hl.w.l; Z80_NEXT;                                        // JP (HL)
	Z80_OP(0xea) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (F & PF) m_pc.d = m_wz.w.l; Z80_NEXT;              // JP PE,nn
	Z80_OP(0xeb) owe_base(c, op); std::swap(m_de.w.l, m_hl.w.l); Z80_NEXT;                              // EX DE,HL
	Z80_OP(0xec) owe_base(c, op); call_conditional(c, F & PF, op, at); Z80_NEXT;                           // CALL PE,nn
	Z80_OP(0xed) owe_base(c, op); c.store(); execute_prefix_ed(); c.load(); Z80_NEXT;
	Z80_OP(0xee) owe_base(c, op); alu_xor(fetch_operand_byte(c, at)); Z80_NEXT;                          // XOR n
	Z80_OP(0xef) owe_base(c, op); restart(c, 0x28); Z80_NEXT;                                       // RST 28h

	Z80_OP(0xf0) owe_base(c, op); return_conditional(c, !(F & SF), op); Z80_NEXT;                      // RET P
	Z80_OP(0xf1) owe_base(c, op); m_af.d = pop_word(c); Z80_NEXT;                                    // POP AF
	Z80_OP(0xf2) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (!(F & SF)) m_pc.d = m_wz.w.l; Z80_NEXT;           // JP P,nn
	Z80_OP(0xf3) owe_base(c, op); m_iff1 = m_iff2 = 0; Z80_NEXT;                                    // DI
	Z80_OP(0xf4) owe_base(c, op); call_conditional(c, !(F & SF), op, at); Z80_NEXT;                        // CALL P,nn
	Z80_OP(0xf5) owe_base(c, op); push_word_delayed(c, m_af.w.l); Z80_NEXT;                            // PUSH AF
	Z80_OP(0xf6) owe_base(c, op); alu_or(fetch_operand_byte(c, at)); Z80_NEXT;                           // OR n
	Z80_OP(0xf7) owe_base(c, op); restart(c, 0x30); Z80_NEXT;                                       // RST 30h
	Z80_OP(0xf8) owe_base(c, op); return_conditional(c, F & SF, op); Z80_NEXT;                         // RET M
	Z80_OP(0xf9) owe_base(c, op); internal_cycles_ir(c, 2); m_sp.d = m_hl.w.l; Z80_NEXT;                 // LD SP,HL
	Z80_OP(0xfa) owe_base(c, op); m_wz.d = fetch_operand_word(c, at); if (F & SF) m_pc.d = m_wz.w.l; Z80_NEXT;              // JP M,nn
	Z80_OP(0xfb) owe_base(c, op); m_iff1 = m_iff2 = 1; m_after_ei = 1; Z80_NEXT_AFTER_EI;          // EI
	Z80_OP(0xfc) owe_base(c, op); call_conditional(c, F & SF, op, at); Z80_NEXT;                           // CALL M,nn
	Z80_OP(0xfd) owe_base(c, op); c.store(); execute_prefix_xy<true>(); c.load(); Z80_NEXT;
	Z80_OP(0xfe) owe_base(c, op); alu_cp(fetch_operand_byte(c, at)); Z80_NEXT;                           // CP n
	Z80_OP(0xff) owe_base(c, op); restart(c, 0x38); Z80_NEXT;                                       // RST 38h
