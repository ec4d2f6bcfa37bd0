// uPD78xx execution tables: handler, length, cycles, skip cycles and the
// PSW bits cleared before the instruction.  Made by maps/make_tables.py
// from maps/opcode_maps.md; do not edit.

using ue = upd7810_device;

upd7810_device::opcode_entry const upd7810_device::s_7810_main[256] = {
	{ &ue::nop, 1, 4, 4, 0x0c },   // 00
	{ &ue::ldaw, 2, 10, 7, 0x0c },   // 01
	{ &ue::inx<P_SP>, 1, 7, 4, 0x0c },   // 02
	{ &ue::dcx<P_SP>, 1, 7, 4, 0x0c },   // 03
	{ &ue::lxi<P_SP>, 3, 10, 10, 0x0c },   // 04
	{ &ue::alu_iw<ALU_ANA>, 3, 19, 10, 0x0c },   // 05
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 06
	{ &ue::alu_r_imm<ALU_ANA, R_A>, 2, 7, 7, 0x0c },   // 07
	{ &ue::mov_r_r<R_A, R_EAH>, 1, 4, 4, 0x0c },   // 08
	{ &ue::mov_r_r<R_A, R_EAL>, 1, 4, 4, 0x0c },   // 09
	{ &ue::mov_r_r<R_A, R_B>, 1, 4, 4, 0x0c },   // 0A
	{ &ue::mov_r_r<R_A, R_C>, 1, 4, 4, 0x0c },   // 0B
	{ &ue::mov_r_r<R_A, R_D>, 1, 4, 4, 0x0c },   // 0C
	{ &ue::mov_r_r<R_A, R_E>, 1, 4, 4, 0x0c },   // 0D
	{ &ue::mov_r_r<R_A, R_H>, 1, 4, 4, 0x0c },   // 0E
	{ &ue::mov_r_r<R_A, R_L>, 1, 4, 4, 0x0c },   // 0F
	{ &ue::exa, 1, 4, 4, 0x0c },   // 10
	{ &ue::exx, 1, 4, 4, 0x0c },   // 11
	{ &ue::inx<P_BC>, 1, 7, 4, 0x0c },   // 12
	{ &ue::dcx<P_BC>, 1, 7, 4, 0x0c },   // 13
	{ &ue::lxi<P_BC>, 3, 10, 10, 0x0c },   // 14
	{ &ue::alu_iw<ALU_ORA>, 3, 19, 10, 0x0c },   // 15
	{ &ue::alu_r_imm<ALU_XRA, R_A>, 2, 7, 7, 0x0c },   // 16
	{ &ue::alu_r_imm<ALU_ORA, R_A>, 2, 7, 7, 0x0c },   // 17
	{ &ue::mov_r_r<R_EAH, R_A>, 1, 4, 4, 0x0c },   // 18
	{ &ue::mov_r_r<R_EAL, R_A>, 1, 4, 4, 0x0c },   // 19
	{ &ue::mov_r_r<R_B, R_A>, 1, 4, 4, 0x0c },   // 1A
	{ &ue::mov_r_r<R_C, R_A>, 1, 4, 4, 0x0c },   // 1B
	{ &ue::mov_r_r<R_D, R_A>, 1, 4, 4, 0x0c },   // 1C
	{ &ue::mov_r_r<R_E, R_A>, 1, 4, 4, 0x0c },   // 1D
	{ &ue::mov_r_r<R_H, R_A>, 1, 4, 4, 0x0c },   // 1E
	{ &ue::mov_r_r<R_L, R_A>, 1, 4, 4, 0x0c },   // 1F
	{ &ue::inrw, 2, 16, 7, 0x0c },   // 20
	{ &ue::jb, 1, 4, 4, 0x0c },   // 21
	{ &ue::inx<P_DE>, 1, 7, 4, 0x0c },   // 22
	{ &ue::dcx<P_DE>, 1, 7, 4, 0x0c },   // 23
	{ &ue::lxi<P_DE>, 3, 10, 10, 0x0c },   // 24
	{ &ue::alu_iw<ALU_GT>, 3, 13, 10, 0x0c },   // 25
	{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 2, 7, 7, 0x0c },   // 26
	{ &ue::alu_r_imm<ALU_GT, R_A>, 2, 7, 7, 0x0c },   // 27
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 28
	{ &ue::ldax<M_BC>, 1, 7, 4, 0x0c },   // 29
	{ &ue::ldax<M_DE>, 1, 7, 4, 0x0c },   // 2A
	{ &ue::ldax<M_HL>, 1, 7, 4, 0x0c },   // 2B
	{ &ue::ldax<M_DE_INC>, 1, 7, 4, 0x0c },   // 2C
	{ &ue::ldax<M_HL_INC>, 1, 7, 4, 0x0c },   // 2D
	{ &ue::ldax<M_DE_DEC>, 1, 7, 4, 0x0c },   // 2E
	{ &ue::ldax<M_HL_DEC>, 1, 7, 4, 0x0c },   // 2F
	{ &ue::dcrw, 2, 16, 7, 0x0c },   // 30
	{ &ue::block, 1, 13, 4, 0x0c },   // 31
	{ &ue::inx<P_HL>, 1, 7, 4, 0x0c },   // 32
	{ &ue::dcx<P_HL>, 1, 7, 4, 0x0c },   // 33
	{ &ue::lxi_hl, 3, 10, 10, 0x08 },   // 34
	{ &ue::alu_iw<ALU_LT>, 3, 13, 10, 0x0c },   // 35
	{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 2, 7, 7, 0x0c },   // 36
	{ &ue::alu_r_imm<ALU_LT, R_A>, 2, 7, 7, 0x0c },   // 37
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 38
	{ &ue::stax<M_BC>, 1, 7, 4, 0x0c },   // 39
	{ &ue::stax<M_DE>, 1, 7, 4, 0x0c },   // 3A
	{ &ue::stax<M_HL>, 1, 7, 4, 0x0c },   // 3B
	{ &ue::stax<M_DE_INC>, 1, 7, 4, 0x0c },   // 3C
	{ &ue::stax<M_HL_INC>, 1, 7, 4, 0x0c },   // 3D
	{ &ue::stax<M_DE_DEC>, 1, 7, 4, 0x0c },   // 3E
	{ &ue::stax<M_HL_DEC>, 1, 7, 4, 0x0c },   // 3F
	{ &ue::call, 3, 16, 10, 0x0c },   // 40
	{ &ue::inr<R_A>, 1, 4, 4, 0x0c },   // 41
	{ &ue::inr<R_B>, 1, 4, 4, 0x0c },   // 42
	{ &ue::inr<R_C>, 1, 4, 4, 0x0c },   // 43
	{ &ue::lxi<P_EA>, 3, 10, 10, 0x0c },   // 44
	{ &ue::alu_iw<ALU_ONI>, 3, 13, 10, 0x0c },   // 45
	{ &ue::alu_r_imm<ALU_ADD, R_A>, 2, 7, 7, 0x0c },   // 46
	{ &ue::alu_r_imm<ALU_ONI, R_A>, 2, 7, 7, 0x0c },   // 47
	{ &ue::prefix<0>, 1, 0, 0, 0x0c },   // 48
	{ &ue::mvix<P_BC>, 2, 10, 7, 0x0c },   // 49
	{ &ue::mvix<P_DE>, 2, 10, 7, 0x0c },   // 4A
	{ &ue::mvix<P_HL>, 2, 10, 7, 0x0c },   // 4B
	{ &ue::prefix<1>, 1, 0, 0, 0x0c },   // 4C
	{ &ue::prefix<2>, 1, 0, 0, 0x0c },   // 4D
	{ &ue::jre, 2, 10, 7, 0x0c },   // 4E
	{ &ue::jre, 2, 10, 7, 0x0c },   // 4F
	{ &ue::exh, 1, 4, 4, 0x0c },   // 50
	{ &ue::dcr<R_A>, 1, 4, 4, 0x0c },   // 51
	{ &ue::dcr<R_B>, 1, 4, 4, 0x0c },   // 52
	{ &ue::dcr<R_C>, 1, 4, 4, 0x0c },   // 53
	{ &ue::jmp, 3, 10, 10, 0x0c },   // 54
	{ &ue::alu_iw<ALU_OFFI>, 3, 13, 10, 0x0c },   // 55
	{ &ue::alu_r_imm<ALU_ADC, R_A>, 2, 7, 7, 0x0c },   // 56
	{ &ue::alu_r_imm<ALU_OFFI, R_A>, 2, 7, 7, 0x0c },   // 57
	{ &ue::bit<0>, 2, 10, 7, 0x0c },   // 58
	{ &ue::bit<1>, 2, 10, 7, 0x0c },   // 59
	{ &ue::bit<2>, 2, 10, 7, 0x0c },   // 5A
	{ &ue::bit<3>, 2, 10, 7, 0x0c },   // 5B
	{ &ue::bit<4>, 2, 10, 7, 0x0c },   // 5C
	{ &ue::bit<5>, 2, 10, 7, 0x0c },   // 5D
	{ &ue::bit<6>, 2, 10, 7, 0x0c },   // 5E
	{ &ue::bit<7>, 2, 10, 7, 0x0c },   // 5F
	{ &ue::prefix<3>, 1, 0, 0, 0x0c },   // 60
	{ &ue::daa, 1, 4, 4, 0x0c },   // 61
	{ &ue::reti, 1, 13, 4, 0x0c },   // 62
	{ &ue::staw, 2, 10, 7, 0x0c },   // 63
	{ &ue::prefix<4>, 1, 0, 0, 0x0c },   // 64
	{ &ue::alu_iw<ALU_NE>, 3, 13, 10, 0x0c },   // 65
	{ &ue::alu_r_imm<ALU_SUB, R_A>, 2, 7, 7, 0x0c },   // 66
	{ &ue::alu_r_imm<ALU_NE, R_A>, 2, 7, 7, 0x0c },   // 67
	{ &ue::mvi_r<R_V>, 2, 7, 7, 0x0c },   // 68
	{ &ue::mvi_a, 2, 7, 7, 0x04 },   // 69
	{ &ue::mvi_r<R_B>, 2, 7, 7, 0x0c },   // 6A
	{ &ue::mvi_r<R_C>, 2, 7, 7, 0x0c },   // 6B
	{ &ue::mvi_r<R_D>, 2, 7, 7, 0x0c },   // 6C
	{ &ue::mvi_r<R_E>, 2, 7, 7, 0x0c },   // 6D
	{ &ue::mvi_r<R_H>, 2, 7, 7, 0x0c },   // 6E
	{ &ue::mvi_l, 2, 7, 7, 0x08 },   // 6F
	{ &ue::prefix<5>, 1, 0, 0, 0x0c },   // 70
	{ &ue::mviw, 3, 13, 10, 0x0c },   // 71
	{ &ue::softi, 1, 16, 4, 0x0c },   // 72
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 73
	{ &ue::prefix<6>, 1, 0, 0, 0x0c },   // 74
	{ &ue::alu_iw<ALU_EQ>, 3, 13, 10, 0x0c },   // 75
	{ &ue::alu_r_imm<ALU_SBB, R_A>, 2, 7, 7, 0x0c },   // 76
	{ &ue::alu_r_imm<ALU_EQ, R_A>, 2, 7, 7, 0x0c },   // 77
	{ &ue::calf, 2, 13, 7, 0x0c },   // 78
	{ &ue::calf, 2, 13, 7, 0x0c },   // 79
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7A
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7B
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7C
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7D
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7E
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7F
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 80
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 81
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 82
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 83
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 84
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 85
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 86
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 87
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 88
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 89
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8A
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8B
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8C
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8D
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8E
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8F
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 90
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 91
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 92
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 93
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 94
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 95
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 96
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 97
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 98
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 99
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9A
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9B
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9C
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9D
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9E
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9F
	{ &ue::pop_pair<P_VA>, 1, 10, 4, 0x0c },   // A0
	{ &ue::pop_pair<P_BC>, 1, 10, 4, 0x0c },   // A1
	{ &ue::pop_pair<P_DE>, 1, 10, 4, 0x0c },   // A2
	{ &ue::pop_pair<P_HL>, 1, 10, 4, 0x0c },   // A3
	{ &ue::pop_pair<P_EA>, 1, 10, 4, 0x0c },   // A4
	{ &ue::dmov<P_EA, P_BC>, 1, 4, 4, 0x0c },   // A5
	{ &ue::dmov<P_EA, P_DE>, 1, 4, 4, 0x0c },   // A6
	{ &ue::dmov<P_EA, P_HL>, 1, 4, 4, 0x0c },   // A7
	{ &ue::inx<P_EA>, 1, 7, 4, 0x0c },   // A8
	{ &ue::dcx<P_EA>, 1, 7, 4, 0x0c },   // A9
	{ &ue::ei, 1, 4, 4, 0x0c },   // AA
	{ &ue::ldax<M_DE_BYTE>, 2, 13, 7, 0x0c },   // AB
	{ &ue::ldax<M_HL_A>, 1, 13, 7, 0x0c },   // AC
	{ &ue::ldax<M_HL_B>, 1, 13, 7, 0x0c },   // AD
	{ &ue::ldax<M_HL_EA>, 1, 13, 7, 0x0c },   // AE
	{ &ue::ldax<M_HL_BYTE>, 2, 13, 7, 0x0c },   // AF
	{ &ue::push_pair<P_VA>, 1, 13, 4, 0x0c },   // B0
	{ &ue::push_pair<P_BC>, 1, 13, 4, 0x0c },   // B1
	{ &ue::push_pair<P_DE>, 1, 13, 4, 0x0c },   // B2
	{ &ue::push_pair<P_HL>, 1, 13, 4, 0x0c },   // B3
	{ &ue::push_pair<P_EA>, 1, 13, 4, 0x0c },   // B4
	{ &ue::dmov<P_BC, P_EA>, 1, 4, 4, 0x0c },   // B5
	{ &ue::dmov<P_DE, P_EA>, 1, 4, 4, 0x0c },   // B6
	{ &ue::dmov<P_HL, P_EA>, 1, 4, 4, 0x0c },   // B7
	{ &ue::ret, 1, 10, 4, 0x0c },   // B8
	{ &ue::rets, 1, 10, 4, 0x0c },   // B9
	{ &ue::di, 1, 4, 4, 0x0c },   // BA
	{ &ue::stax<M_DE_BYTE>, 2, 13, 7, 0x0c },   // BB
	{ &ue::stax<M_HL_A>, 1, 13, 7, 0x0c },   // BC
	{ &ue::stax<M_HL_B>, 1, 13, 7, 0x0c },   // BD
	{ &ue::stax<M_HL_EA>, 1, 13, 7, 0x0c },   // BE
	{ &ue::stax<M_HL_BYTE>, 2, 13, 7, 0x0c },   // BF
	{ &ue::jr, 1, 10, 4, 0x0c },   // C0
	{ &ue::jr, 1, 10, 4, 0x0c },   // C1
	{ &ue::jr, 1, 10, 4, 0x0c },   // C2
	{ &ue::jr, 1, 10, 4, 0x0c },   // C3
	{ &ue::jr, 1, 10, 4, 0x0c },   // C4
	{ &ue::jr, 1, 10, 4, 0x0c },   // C5
	{ &ue::jr, 1, 10, 4, 0x0c },   // C6
	{ &ue::jr, 1, 10, 4, 0x0c },   // C7
	{ &ue::jr, 1, 10, 4, 0x0c },   // C8
	{ &ue::jr, 1, 10, 4, 0x0c },   // C9
	{ &ue::jr, 1, 10, 4, 0x0c },   // CA
	{ &ue::jr, 1, 10, 4, 0x0c },   // CB
	{ &ue::jr, 1, 10, 4, 0x0c },   // CC
	{ &ue::jr, 1, 10, 4, 0x0c },   // CD
	{ &ue::jr, 1, 10, 4, 0x0c },   // CE
	{ &ue::jr, 1, 10, 4, 0x0c },   // CF
	{ &ue::jr, 1, 10, 4, 0x0c },   // D0
	{ &ue::jr, 1, 10, 4, 0x0c },   // D1
	{ &ue::jr, 1, 10, 4, 0x0c },   // D2
	{ &ue::jr, 1, 10, 4, 0x0c },   // D3
	{ &ue::jr, 1, 10, 4, 0x0c },   // D4
	{ &ue::jr, 1, 10, 4, 0x0c },   // D5
	{ &ue::jr, 1, 10, 4, 0x0c },   // D6
	{ &ue::jr, 1, 10, 4, 0x0c },   // D7
	{ &ue::jr, 1, 10, 4, 0x0c },   // D8
	{ &ue::jr, 1, 10, 4, 0x0c },   // D9
	{ &ue::jr, 1, 10, 4, 0x0c },   // DA
	{ &ue::jr, 1, 10, 4, 0x0c },   // DB
	{ &ue::jr, 1, 10, 4, 0x0c },   // DC
	{ &ue::jr, 1, 10, 4, 0x0c },   // DD
	{ &ue::jr, 1, 10, 4, 0x0c },   // DE
	{ &ue::jr, 1, 10, 4, 0x0c },   // DF
	{ &ue::jr, 1, 10, 4, 0x0c },   // E0
	{ &ue::jr, 1, 10, 4, 0x0c },   // E1
	{ &ue::jr, 1, 10, 4, 0x0c },   // E2
	{ &ue::jr, 1, 10, 4, 0x0c },   // E3
	{ &ue::jr, 1, 10, 4, 0x0c },   // E4
	{ &ue::jr, 1, 10, 4, 0x0c },   // E5
	{ &ue::jr, 1, 10, 4, 0x0c },   // E6
	{ &ue::jr, 1, 10, 4, 0x0c },   // E7
	{ &ue::jr, 1, 10, 4, 0x0c },   // E8
	{ &ue::jr, 1, 10, 4, 0x0c },   // E9
	{ &ue::jr, 1, 10, 4, 0x0c },   // EA
	{ &ue::jr, 1, 10, 4, 0x0c },   // EB
	{ &ue::jr, 1, 10, 4, 0x0c },   // EC
	{ &ue::jr, 1, 10, 4, 0x0c },   // ED
	{ &ue::jr, 1, 10, 4, 0x0c },   // EE
	{ &ue::jr, 1, 10, 4, 0x0c },   // EF
	{ &ue::jr, 1, 10, 4, 0x0c },   // F0
	{ &ue::jr, 1, 10, 4, 0x0c },   // F1
	{ &ue::jr, 1, 10, 4, 0x0c },   // F2
	{ &ue::jr, 1, 10, 4, 0x0c },   // F3
	{ &ue::jr, 1, 10, 4, 0x0c },   // F4
	{ &ue::jr, 1, 10, 4, 0x0c },   // F5
	{ &ue::jr, 1, 10, 4, 0x0c },   // F6
	{ &ue::jr, 1, 10, 4, 0x0c },   // F7
	{ &ue::jr, 1, 10, 4, 0x0c },   // F8
	{ &ue::jr, 1, 10, 4, 0x0c },   // F9
	{ &ue::jr, 1, 10, 4, 0x0c },   // FA
	{ &ue::jr, 1, 10, 4, 0x0c },   // FB
	{ &ue::jr, 1, 10, 4, 0x0c },   // FC
	{ &ue::jr, 1, 10, 4, 0x0c },   // FD
	{ &ue::jr, 1, 10, 4, 0x0c },   // FE
	{ &ue::jr, 1, 10, 4, 0x0c },   // FF
};

upd7810_device::opcode_entry const upd7810_device::s_7807_main[256] = {
	{ &ue::nop, 1, 4, 4, 0x0c },   // 00
	{ &ue::ldaw, 2, 10, 7, 0x0c },   // 01
	{ &ue::inx<P_SP>, 1, 7, 4, 0x0c },   // 02
	{ &ue::dcx<P_SP>, 1, 7, 4, 0x0c },   // 03
	{ &ue::lxi<P_SP>, 3, 10, 10, 0x0c },   // 04
	{ &ue::alu_iw<ALU_ANA>, 3, 19, 10, 0x0c },   // 05
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 06
	{ &ue::alu_r_imm<ALU_ANA, R_A>, 2, 7, 7, 0x0c },   // 07
	{ &ue::mov_r_r<R_A, R_EAH>, 1, 4, 4, 0x0c },   // 08
	{ &ue::mov_r_r<R_A, R_EAL>, 1, 4, 4, 0x0c },   // 09
	{ &ue::mov_r_r<R_A, R_B>, 1, 4, 4, 0x0c },   // 0A
	{ &ue::mov_r_r<R_A, R_C>, 1, 4, 4, 0x0c },   // 0B
	{ &ue::mov_r_r<R_A, R_D>, 1, 4, 4, 0x0c },   // 0C
	{ &ue::mov_r_r<R_A, R_E>, 1, 4, 4, 0x0c },   // 0D
	{ &ue::mov_r_r<R_A, R_H>, 1, 4, 4, 0x0c },   // 0E
	{ &ue::mov_r_r<R_A, R_L>, 1, 4, 4, 0x0c },   // 0F
	{ &ue::illegal_opcode, 1, 13, 4, 0x0c },   // 10
	{ &ue::illegal_opcode, 1, 13, 4, 0x0c },   // 11
	{ &ue::inx<P_BC>, 1, 7, 4, 0x0c },   // 12
	{ &ue::dcx<P_BC>, 1, 7, 4, 0x0c },   // 13
	{ &ue::lxi<P_BC>, 3, 10, 10, 0x0c },   // 14
	{ &ue::alu_iw<ALU_ORA>, 3, 19, 10, 0x0c },   // 15
	{ &ue::alu_r_imm<ALU_XRA, R_A>, 2, 7, 7, 0x0c },   // 16
	{ &ue::alu_r_imm<ALU_ORA, R_A>, 2, 7, 7, 0x0c },   // 17
	{ &ue::mov_r_r<R_EAH, R_A>, 1, 4, 4, 0x0c },   // 18
	{ &ue::mov_r_r<R_EAL, R_A>, 1, 4, 4, 0x0c },   // 19
	{ &ue::mov_r_r<R_B, R_A>, 1, 4, 4, 0x0c },   // 1A
	{ &ue::mov_r_r<R_C, R_A>, 1, 4, 4, 0x0c },   // 1B
	{ &ue::mov_r_r<R_D, R_A>, 1, 4, 4, 0x0c },   // 1C
	{ &ue::mov_r_r<R_E, R_A>, 1, 4, 4, 0x0c },   // 1D
	{ &ue::mov_r_r<R_H, R_A>, 1, 4, 4, 0x0c },   // 1E
	{ &ue::mov_r_r<R_L, R_A>, 1, 4, 4, 0x0c },   // 1F
	{ &ue::inrw, 2, 16, 7, 0x0c },   // 20
	{ &ue::jb, 1, 4, 4, 0x0c },   // 21
	{ &ue::inx<P_DE>, 1, 7, 4, 0x0c },   // 22
	{ &ue::dcx<P_DE>, 1, 7, 4, 0x0c },   // 23
	{ &ue::lxi<P_DE>, 3, 10, 10, 0x0c },   // 24
	{ &ue::alu_iw<ALU_GT>, 3, 13, 10, 0x0c },   // 25
	{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 2, 7, 7, 0x0c },   // 26
	{ &ue::alu_r_imm<ALU_GT, R_A>, 2, 7, 7, 0x0c },   // 27
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 28
	{ &ue::ldax<M_BC>, 1, 7, 4, 0x0c },   // 29
	{ &ue::ldax<M_DE>, 1, 7, 4, 0x0c },   // 2A
	{ &ue::ldax<M_HL>, 1, 7, 4, 0x0c },   // 2B
	{ &ue::ldax<M_DE_INC>, 1, 7, 4, 0x0c },   // 2C
	{ &ue::ldax<M_HL_INC>, 1, 7, 4, 0x0c },   // 2D
	{ &ue::ldax<M_DE_DEC>, 1, 7, 4, 0x0c },   // 2E
	{ &ue::ldax<M_HL_DEC>, 1, 7, 4, 0x0c },   // 2F
	{ &ue::dcrw, 2, 16, 7, 0x0c },   // 30
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 31
	{ &ue::inx<P_HL>, 1, 7, 4, 0x0c },   // 32
	{ &ue::dcx<P_HL>, 1, 7, 4, 0x0c },   // 33
	{ &ue::lxi_hl, 3, 10, 10, 0x08 },   // 34
	{ &ue::alu_iw<ALU_LT>, 3, 13, 10, 0x0c },   // 35
	{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 2, 7, 7, 0x0c },   // 36
	{ &ue::alu_r_imm<ALU_LT, R_A>, 2, 7, 7, 0x0c },   // 37
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 38
	{ &ue::stax<M_BC>, 1, 7, 4, 0x0c },   // 39
	{ &ue::stax<M_DE>, 1, 7, 4, 0x0c },   // 3A
	{ &ue::stax<M_HL>, 1, 7, 4, 0x0c },   // 3B
	{ &ue::stax<M_DE_INC>, 1, 7, 4, 0x0c },   // 3C
	{ &ue::stax<M_HL_INC>, 1, 7, 4, 0x0c },   // 3D
	{ &ue::stax<M_DE_DEC>, 1, 7, 4, 0x0c },   // 3E
	{ &ue::stax<M_HL_DEC>, 1, 7, 4, 0x0c },   // 3F
	{ &ue::call, 3, 16, 10, 0x0c },   // 40
	{ &ue::inr<R_A>, 1, 4, 4, 0x0c },   // 41
	{ &ue::inr<R_B>, 1, 4, 4, 0x0c },   // 42
	{ &ue::inr<R_C>, 1, 4, 4, 0x0c },   // 43
	{ &ue::lxi<P_EA>, 3, 10, 10, 0x0c },   // 44
	{ &ue::alu_iw<ALU_ONI>, 3, 13, 10, 0x0c },   // 45
	{ &ue::alu_r_imm<ALU_ADD, R_A>, 2, 7, 7, 0x0c },   // 46
	{ &ue::alu_r_imm<ALU_ONI, R_A>, 2, 7, 7, 0x0c },   // 47
	{ &ue::prefix<0>, 1, 0, 0, 0x0c },   // 48
	{ &ue::mvix<P_BC>, 2, 10, 7, 0x0c },   // 49
	{ &ue::mvix<P_DE>, 2, 10, 7, 0x0c },   // 4A
	{ &ue::mvix<P_HL>, 2, 10, 7, 0x0c },   // 4B
	{ &ue::prefix<1>, 1, 0, 0, 0x0c },   // 4C
	{ &ue::prefix<2>, 1, 0, 0, 0x0c },   // 4D
	{ &ue::jre, 2, 10, 7, 0x0c },   // 4E
	{ &ue::jre, 2, 10, 7, 0x0c },   // 4F
	{ &ue::sk_bit_7807<false>, 2, 10, 8, 0x0c },   // 50
	{ &ue::dcr<R_A>, 1, 4, 4, 0x0c },   // 51
	{ &ue::dcr<R_B>, 1, 4, 4, 0x0c },   // 52
	{ &ue::dcr<R_C>, 1, 4, 4, 0x0c },   // 53
	{ &ue::jmp, 3, 10, 10, 0x0c },   // 54
	{ &ue::alu_iw<ALU_OFFI>, 3, 13, 10, 0x0c },   // 55
	{ &ue::alu_r_imm<ALU_ADC, R_A>, 2, 7, 7, 0x0c },   // 56
	{ &ue::alu_r_imm<ALU_OFFI, R_A>, 2, 7, 7, 0x0c },   // 57
	{ &ue::setb_7807, 2, 13, 8, 0x0c },   // 58
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 59
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 5A
	{ &ue::clr_7807, 2, 13, 8, 0x0c },   // 5B
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 5C
	{ &ue::sk_bit_7807<true>, 2, 10, 8, 0x0c },   // 5D
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 5E
	{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 5F
	{ &ue::prefix<3>, 1, 0, 0, 0x0c },   // 60
	{ &ue::daa, 1, 4, 4, 0x0c },   // 61
	{ &ue::reti, 1, 13, 4, 0x0c },   // 62
	{ &ue::staw, 2, 10, 7, 0x0c },   // 63
	{ &ue::prefix<4>, 1, 0, 0, 0x0c },   // 64
	{ &ue::alu_iw<ALU_NE>, 3, 13, 10, 0x0c },   // 65
	{ &ue::alu_r_imm<ALU_SUB, R_A>, 2, 7, 7, 0x0c },   // 66
	{ &ue::alu_r_imm<ALU_NE, R_A>, 2, 7, 7, 0x0c },   // 67
	{ &ue::mvi_r<R_V>, 2, 7, 7, 0x0c },   // 68
	{ &ue::mvi_a, 2, 7, 7, 0x04 },   // 69
	{ &ue::mvi_r<R_B>, 2, 7, 7, 0x0c },   // 6A
	{ &ue::mvi_r<R_C>, 2, 7, 7, 0x0c },   // 6B
	{ &ue::mvi_r<R_D>, 2, 7, 7, 0x0c },   // 6C
	{ &ue::mvi_r<R_E>, 2, 7, 7, 0x0c },   // 6D
	{ &ue::mvi_r<R_H>, 2, 7, 7, 0x0c },   // 6E
	{ &ue::mvi_l, 2, 7, 7, 0x08 },   // 6F
	{ &ue::prefix<5>, 1, 0, 0, 0x0c },   // 70
	{ &ue::mviw, 3, 13, 10, 0x0c },   // 71
	{ &ue::softi, 1, 16, 4, 0x0c },   // 72
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 73
	{ &ue::prefix<6>, 1, 0, 0, 0x0c },   // 74
	{ &ue::alu_iw<ALU_EQ>, 3, 13, 10, 0x0c },   // 75
	{ &ue::alu_r_imm<ALU_SBB, R_A>, 2, 7, 7, 0x0c },   // 76
	{ &ue::alu_r_imm<ALU_EQ, R_A>, 2, 7, 7, 0x0c },   // 77
	{ &ue::calf, 2, 13, 7, 0x0c },   // 78
	{ &ue::calf, 2, 13, 7, 0x0c },   // 79
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7A
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7B
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7C
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7D
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7E
	{ &ue::calf, 2, 13, 7, 0x0c },   // 7F
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 80
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 81
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 82
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 83
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 84
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 85
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 86
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 87
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 88
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 89
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8A
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8B
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8C
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8D
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8E
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 8F
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 90
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 91
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 92
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 93
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 94
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 95
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 96
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 97
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 98
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 99
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9A
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9B
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9C
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9D
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9E
	{ &ue::calt<0x1f>, 1, 16, 4, 0x0c },   // 9F
	{ &ue::pop_pair<P_VA>, 1, 10, 4, 0x0c },   // A0
	{ &ue::pop_pair<P_BC>, 1, 10, 4, 0x0c },   // A1
	{ &ue::pop_pair<P_DE>, 1, 10, 4, 0x0c },   // A2
	{ &ue::pop_pair<P_HL>, 1, 10, 4, 0x0c },   // A3
	{ &ue::pop_pair<P_EA>, 1, 10, 4, 0x0c },   // A4
	{ &ue::dmov<P_EA, P_BC>, 1, 4, 4, 0x0c },   // A5
	{ &ue::dmov<P_EA, P_DE>, 1, 4, 4, 0x0c },   // A6
	{ &ue::dmov<P_EA, P_HL>, 1, 4, 4, 0x0c },   // A7
	{ &ue::inx<P_EA>, 1, 7, 4, 0x0c },   // A8
	{ &ue::dcx<P_EA>, 1, 7, 4, 0x0c },   // A9
	{ &ue::ei, 1, 4, 4, 0x0c },   // AA
	{ &ue::ldax<M_DE_BYTE>, 2, 13, 7, 0x0c },   // AB
	{ &ue::ldax<M_HL_A>, 1, 13, 7, 0x0c },   // AC
	{ &ue::ldax<M_HL_B>, 1, 13, 7, 0x0c },   // AD
	{ &ue::ldax<M_HL_EA>, 1, 13, 7, 0x0c },   // AE
	{ &ue::ldax<M_HL_BYTE>, 2, 13, 7, 0x0c },   // AF
	{ &ue::push_pair<P_VA>, 1, 13, 4, 0x0c },   // B0
	{ &ue::push_pair<P_BC>, 1, 13, 4, 0x0c },   // B1
	{ &ue::push_pair<P_DE>, 1, 13, 4, 0x0c },   // B2
	{ &ue::push_pair<P_HL>, 1, 13, 4, 0x0c },   // B3
	{ &ue::push_pair<P_EA>, 1, 13, 4, 0x0c },   // B4
	{ &ue::dmov<P_BC, P_EA>, 1, 4, 4, 0x0c },   // B5
	{ &ue::dmov<P_DE, P_EA>, 1, 4, 4, 0x0c },   // B6
	{ &ue::dmov<P_HL, P_EA>, 1, 4, 4, 0x0c },   // B7
	{ &ue::ret, 1, 10, 4, 0x0c },   // B8
	{ &ue::rets, 1, 10, 4, 0x0c },   // B9
	{ &ue::di, 1, 4, 4, 0x0c },   // BA
	{ &ue::stax<M_DE_BYTE>, 2, 13, 7, 0x0c },   // BB
	{ &ue::stax<M_HL_A>, 1, 13, 7, 0x0c },   // BC
	{ &ue::stax<M_HL_B>, 1, 13, 7, 0x0c },   // BD
	{ &ue::stax<M_HL_EA>, 1, 13, 7, 0x0c },   // BE
	{ &ue::stax<M_HL_BYTE>, 2, 13, 7, 0x0c },   // BF
	{ &ue::jr, 1, 10, 4, 0x0c },   // C0
	{ &ue::jr, 1, 10, 4, 0x0c },   // C1
	{ &ue::jr, 1, 10, 4, 0x0c },   // C2
	{ &ue::jr, 1, 10, 4, 0x0c },   // C3
	{ &ue::jr, 1, 10, 4, 0x0c },   // C4
	{ &ue::jr, 1, 10, 4, 0x0c },   // C5
	{ &ue::jr, 1, 10, 4, 0x0c },   // C6
	{ &ue::jr, 1, 10, 4, 0x0c },   // C7
	{ &ue::jr, 1, 10, 4, 0x0c },   // C8
	{ &ue::jr, 1, 10, 4, 0x0c },   // C9
	{ &ue::jr, 1, 10, 4, 0x0c },   // CA
	{ &ue::jr, 1, 10, 4, 0x0c },   // CB
	{ &ue::jr, 1, 10, 4, 0x0c },   // CC
	{ &ue::jr, 1, 10, 4, 0x0c },   // CD
	{ &ue::jr, 1, 10, 4, 0x0c },   // CE
	{ &ue::jr, 1, 10, 4, 0x0c },   // CF
	{ &ue::jr, 1, 10, 4, 0x0c },   // D0
	{ &ue::jr, 1, 10, 4, 0x0c },   // D1
	{ &ue::jr, 1, 10, 4, 0x0c },   // D2
	{ &ue::jr, 1, 10, 4, 0x0c },   // D3
	{ &ue::jr, 1, 10, 4, 0x0c },   // D4
	{ &ue::jr, 1, 10, 4, 0x0c },   // D5
	{ &ue::jr, 1, 10, 4, 0x0c },   // D6
	{ &ue::jr, 1, 10, 4, 0x0c },   // D7
	{ &ue::jr, 1, 10, 4, 0x0c },   // D8
	{ &ue::jr, 1, 10, 4, 0x0c },   // D9
	{ &ue::jr, 1, 10, 4, 0x0c },   // DA
	{ &ue::jr, 1, 10, 4, 0x0c },   // DB
	{ &ue::jr, 1, 10, 4, 0x0c },   // DC
	{ &ue::jr, 1, 10, 4, 0x0c },   // DD
	{ &ue::jr, 1, 10, 4, 0x0c },   // DE
	{ &ue::jr, 1, 10, 4, 0x0c },   // DF
	{ &ue::jr, 1, 10, 4, 0x0c },   // E0
	{ &ue::jr, 1, 10, 4, 0x0c },   // E1
	{ &ue::jr, 1, 10, 4, 0x0c },   // E2
	{ &ue::jr, 1, 10, 4, 0x0c },   // E3
	{ &ue::jr, 1, 10, 4, 0x0c },   // E4
	{ &ue::jr, 1, 10, 4, 0x0c },   // E5
	{ &ue::jr, 1, 10, 4, 0x0c },   // E6
	{ &ue::jr, 1, 10, 4, 0x0c },   // E7
	{ &ue::jr, 1, 10, 4, 0x0c },   // E8
	{ &ue::jr, 1, 10, 4, 0x0c },   // E9
	{ &ue::jr, 1, 10, 4, 0x0c },   // EA
	{ &ue::jr, 1, 10, 4, 0x0c },   // EB
	{ &ue::jr, 1, 10, 4, 0x0c },   // EC
	{ &ue::jr, 1, 10, 4, 0x0c },   // ED
	{ &ue::jr, 1, 10, 4, 0x0c },   // EE
	{ &ue::jr, 1, 10, 4, 0x0c },   // EF
	{ &ue::jr, 1, 10, 4, 0x0c },   // F0
	{ &ue::jr, 1, 10, 4, 0x0c },   // F1
	{ &ue::jr, 1, 10, 4, 0x0c },   // F2
	{ &ue::jr, 1, 10, 4, 0x0c },   // F3
	{ &ue::jr, 1, 10, 4, 0x0c },   // F4
	{ &ue::jr, 1, 10, 4, 0x0c },   // F5
	{ &ue::jr, 1, 10, 4, 0x0c },   // F6
	{ &ue::jr, 1, 10, 4, 0x0c },   // F7
	{ &ue::jr, 1, 10, 4, 0x0c },   // F8
	{ &ue::jr, 1, 10, 4, 0x0c },   // F9
	{ &ue::jr, 1, 10, 4, 0x0c },   // FA
	{ &ue::jr, 1, 10, 4, 0x0c },   // FB
	{ &ue::jr, 1, 10, 4, 0x0c },   // FC
	{ &ue::jr, 1, 10, 4, 0x0c },   // FD
	{ &ue::jr, 1, 10, 4, 0x0c },   // FE
	{ &ue::jr, 1, 10, 4, 0x0c },   // FF
};

upd7810_device::opcode_entry const upd7810_device::s_7801_main[256] = {
	{ &ue::nop, 1, 4, 4, 0x0c },   // 00
	{ &ue::halt, 1, 6, 6, 0x0c },   // 01
	{ &ue::inx<P_SP>, 1, 7, 7, 0x0c },   // 02
	{ &ue::dcx<P_SP>, 1, 7, 7, 0x0c },   // 03
	{ &ue::lxi<P_SP>, 3, 10, 10, 0x0c },   // 04
	{ &ue::alu_iw<ALU_ANA>, 3, 16, 16, 0x0c },   // 05
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 06
	{ &ue::alu_r_imm<ALU_ANA, R_A>, 2, 7, 7, 0x0c },   // 07
	{ &ue::ret, 1, 11, 11, 0x0c },   // 08
	{ &ue::log_sio, 1, 4, 4, 0x0c },   // 09
	{ &ue::mov_r_r<R_A, R_B>, 1, 4, 4, 0x0c },   // 0A
	{ &ue::mov_r_r<R_A, R_C>, 1, 4, 4, 0x0c },   // 0B
	{ &ue::mov_r_r<R_A, R_D>, 1, 4, 4, 0x0c },   // 0C
	{ &ue::mov_r_r<R_A, R_E>, 1, 4, 4, 0x0c },   // 0D
	{ &ue::mov_r_r<R_A, R_H>, 1, 4, 4, 0x0c },   // 0E
	{ &ue::mov_r_r<R_A, R_L>, 1, 4, 4, 0x0c },   // 0F
	{ &ue::exa, 1, 4, 4, 0x0c },   // 10
	{ &ue::exx, 1, 4, 4, 0x0c },   // 11
	{ &ue::inx<P_BC>, 1, 7, 7, 0x0c },   // 12
	{ &ue::dcx<P_BC>, 1, 7, 7, 0x0c },   // 13
	{ &ue::lxi<P_BC>, 3, 10, 10, 0x0c },   // 14
	{ &ue::alu_iw<ALU_ORA>, 3, 16, 16, 0x0c },   // 15
	{ &ue::alu_r_imm<ALU_XRA, R_A>, 2, 7, 7, 0x0c },   // 16
	{ &ue::alu_r_imm<ALU_ORA, R_A>, 2, 7, 7, 0x0c },   // 17
	{ &ue::rets, 1, 11, 11, 0x0c },   // 18
	{ &ue::stm_7801, 1, 4, 4, 0x0c },   // 19
	{ &ue::mov_r_r<R_B, R_A>, 1, 4, 4, 0x0c },   // 1A
	{ &ue::mov_r_r<R_C, R_A>, 1, 4, 4, 0x0c },   // 1B
	{ &ue::mov_r_r<R_D, R_A>, 1, 4, 4, 0x0c },   // 1C
	{ &ue::mov_r_r<R_E, R_A>, 1, 4, 4, 0x0c },   // 1D
	{ &ue::mov_r_r<R_H, R_A>, 1, 4, 4, 0x0c },   // 1E
	{ &ue::mov_r_r<R_L, R_A>, 1, 4, 4, 0x0c },   // 1F
	{ &ue::inrw, 2, 13, 13, 0x0c },   // 20
	{ &ue::table, 1, 19, 19, 0x0c },   // 21
	{ &ue::inx<P_DE>, 1, 7, 7, 0x0c },   // 22
	{ &ue::dcx<P_DE>, 1, 7, 7, 0x0c },   // 23
	{ &ue::lxi<P_DE>, 3, 10, 10, 0x0c },   // 24
	{ &ue::alu_iw<ALU_GT>, 3, 13, 13, 0x0c },   // 25
	{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 2, 7, 7, 0x0c },   // 26
	{ &ue::alu_r_imm<ALU_GT, R_A>, 2, 7, 7, 0x0c },   // 27
	{ &ue::ldaw, 2, 10, 10, 0x0c },   // 28
	{ &ue::ldax<M_BC>, 1, 7, 7, 0x0c },   // 29
	{ &ue::ldax<M_DE>, 1, 7, 7, 0x0c },   // 2A
	{ &ue::ldax<M_HL>, 1, 7, 7, 0x0c },   // 2B
	{ &ue::ldax<M_DE_INC>, 1, 7, 7, 0x0c },   // 2C
	{ &ue::ldax<M_HL_INC>, 1, 7, 7, 0x0c },   // 2D
	{ &ue::ldax<M_DE_DEC>, 1, 7, 7, 0x0c },   // 2E
	{ &ue::ldax<M_HL_DEC>, 1, 7, 7, 0x0c },   // 2F
	{ &ue::dcrw, 2, 13, 13, 0x0c },   // 30
	{ &ue::block, 1, 13, 13, 0x0c },   // 31
	{ &ue::inx<P_HL>, 1, 7, 7, 0x0c },   // 32
	{ &ue::dcx<P_HL>, 1, 7, 7, 0x0c },   // 33
	{ &ue::lxi_hl, 3, 10, 10, 0x08 },   // 34
	{ &ue::alu_iw<ALU_LT>, 3, 13, 13, 0x0c },   // 35
	{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 2, 7, 7, 0x0c },   // 36
	{ &ue::alu_r_imm<ALU_LT, R_A>, 2, 7, 7, 0x0c },   // 37
	{ &ue::staw, 2, 10, 10, 0x0c },   // 38
	{ &ue::stax<M_BC>, 1, 7, 7, 0x0c },   // 39
	{ &ue::stax<M_DE>, 1, 7, 7, 0x0c },   // 3A
	{ &ue::stax<M_HL>, 1, 7, 7, 0x0c },   // 3B
	{ &ue::stax<M_DE_INC>, 1, 7, 7, 0x0c },   // 3C
	{ &ue::stax<M_HL_INC>, 1, 7, 7, 0x0c },   // 3D
	{ &ue::stax<M_DE_DEC>, 1, 7, 7, 0x0c },   // 3E
	{ &ue::stax<M_HL_DEC>, 1, 7, 7, 0x0c },   // 3F
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 40
	{ &ue::inr<R_A>, 1, 4, 4, 0x0c },   // 41
	{ &ue::inr<R_B>, 1, 4, 4, 0x0c },   // 42
	{ &ue::inr<R_C>, 1, 4, 4, 0x0c },   // 43
	{ &ue::call, 3, 16, 16, 0x0c },   // 44
	{ &ue::alu_iw<ALU_ONI>, 3, 13, 13, 0x0c },   // 45
	{ &ue::alu_r_imm<ALU_ADD, R_A>, 2, 7, 7, 0x0c },   // 46
	{ &ue::alu_r_imm<ALU_ONI, R_A>, 2, 7, 7, 0x0c },   // 47
	{ &ue::prefix<0>, 1, 0, 0, 0x0c },   // 48
	{ &ue::mvix<P_BC>, 2, 10, 10, 0x0c },   // 49
	{ &ue::mvix<P_DE>, 2, 10, 10, 0x0c },   // 4A
	{ &ue::mvix<P_HL>, 2, 10, 10, 0x0c },   // 4B
	{ &ue::prefix<1>, 1, 0, 0, 0x0c },   // 4C
	{ &ue::prefix<2>, 1, 0, 0, 0x0c },   // 4D
	{ &ue::jre, 2, 17, 17, 0x0c },   // 4E
	{ &ue::jre, 2, 17, 17, 0x0c },   // 4F
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 50
	{ &ue::dcr<R_A>, 1, 4, 4, 0x0c },   // 51
	{ &ue::dcr<R_B>, 1, 4, 4, 0x0c },   // 52
	{ &ue::dcr<R_C>, 1, 4, 4, 0x0c },   // 53
	{ &ue::jmp, 3, 10, 10, 0x0c },   // 54
	{ &ue::alu_iw<ALU_OFFI>, 3, 13, 13, 0x0c },   // 55
	{ &ue::alu_r_imm<ALU_ADC, R_A>, 2, 7, 7, 0x0c },   // 56
	{ &ue::alu_r_imm<ALU_OFFI, R_A>, 2, 7, 7, 0x0c },   // 57
	{ &ue::bit<0>, 2, 10, 10, 0x0c },   // 58
	{ &ue::bit<1>, 2, 10, 10, 0x0c },   // 59
	{ &ue::bit<2>, 2, 10, 10, 0x0c },   // 5A
	{ &ue::bit<3>, 2, 10, 10, 0x0c },   // 5B
	{ &ue::bit<4>, 2, 10, 10, 0x0c },   // 5C
	{ &ue::bit<5>, 2, 10, 10, 0x0c },   // 5D
	{ &ue::bit<6>, 2, 10, 10, 0x0c },   // 5E
	{ &ue::bit<7>, 2, 10, 10, 0x0c },   // 5F
	{ &ue::prefix<3>, 1, 0, 0, 0x0c },   // 60
	{ &ue::daa, 1, 4, 4, 0x0c },   // 61
	{ &ue::reti, 1, 15, 15, 0x0c },   // 62
	{ &ue::calb, 1, 13, 13, 0x0c },   // 63
	{ &ue::prefix<4>, 1, 0, 0, 0x0c },   // 64
	{ &ue::alu_iw<ALU_NE>, 3, 13, 13, 0x0c },   // 65
	{ &ue::alu_r_imm<ALU_SUB, R_A>, 2, 7, 7, 0x0c },   // 66
	{ &ue::alu_r_imm<ALU_NE, R_A>, 2, 7, 7, 0x0c },   // 67
	{ &ue::mvi_r<R_V>, 2, 7, 7, 0x0c },   // 68
	{ &ue::mvi_a, 2, 7, 7, 0x04 },   // 69
	{ &ue::mvi_r<R_B>, 2, 7, 7, 0x0c },   // 6A
	{ &ue::mvi_r<R_C>, 2, 7, 7, 0x0c },   // 6B
	{ &ue::mvi_r<R_D>, 2, 7, 7, 0x0c },   // 6C
	{ &ue::mvi_r<R_E>, 2, 7, 7, 0x0c },   // 6D
	{ &ue::mvi_r<R_H>, 2, 7, 7, 0x0c },   // 6E
	{ &ue::mvi_l, 2, 7, 7, 0x08 },   // 6F
	{ &ue::prefix<5>, 1, 0, 0, 0x0c },   // 70
	{ &ue::mviw, 3, 13, 13, 0x0c },   // 71
	{ &ue::softi, 1, 19, 19, 0x0c },   // 72
	{ &ue::jb, 1, 4, 4, 0x0c },   // 73
	{ &ue::prefix<6>, 1, 0, 0, 0x0c },   // 74
	{ &ue::alu_iw<ALU_EQ>, 3, 13, 13, 0x0c },   // 75
	{ &ue::alu_r_imm<ALU_SBB, R_A>, 2, 7, 7, 0x0c },   // 76
	{ &ue::alu_r_imm<ALU_EQ, R_A>, 2, 7, 7, 0x0c },   // 77
	{ &ue::calf, 2, 16, 16, 0x0c },   // 78
	{ &ue::calf, 2, 16, 16, 0x0c },   // 79
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7A
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7B
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7C
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7D
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7E
	{ &ue::calf, 2, 16, 16, 0x0c },   // 7F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 80
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 81
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 82
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 83
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 84
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 85
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 86
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 87
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 88
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 89
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 90
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 91
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 92
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 93
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 94
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 95
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 96
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 97
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 98
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 99
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AF
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BF
	{ &ue::jr, 1, 13, 13, 0x0c },   // C0
	{ &ue::jr, 1, 13, 13, 0x0c },   // C1
	{ &ue::jr, 1, 13, 13, 0x0c },   // C2
	{ &ue::jr, 1, 13, 13, 0x0c },   // C3
	{ &ue::jr, 1, 13, 13, 0x0c },   // C4
	{ &ue::jr, 1, 13, 13, 0x0c },   // C5
	{ &ue::jr, 1, 13, 13, 0x0c },   // C6
	{ &ue::jr, 1, 13, 13, 0x0c },   // C7
	{ &ue::jr, 1, 13, 13, 0x0c },   // C8
	{ &ue::jr, 1, 13, 13, 0x0c },   // C9
	{ &ue::jr, 1, 13, 13, 0x0c },   // CA
	{ &ue::jr, 1, 13, 13, 0x0c },   // CB
	{ &ue::jr, 1, 13, 13, 0x0c },   // CC
	{ &ue::jr, 1, 13, 13, 0x0c },   // CD
	{ &ue::jr, 1, 13, 13, 0x0c },   // CE
	{ &ue::jr, 1, 13, 13, 0x0c },   // CF
	{ &ue::jr, 1, 13, 13, 0x0c },   // D0
	{ &ue::jr, 1, 13, 13, 0x0c },   // D1
	{ &ue::jr, 1, 13, 13, 0x0c },   // D2
	{ &ue::jr, 1, 13, 13, 0x0c },   // D3
	{ &ue::jr, 1, 13, 13, 0x0c },   // D4
	{ &ue::jr, 1, 13, 13, 0x0c },   // D5
	{ &ue::jr, 1, 13, 13, 0x0c },   // D6
	{ &ue::jr, 1, 13, 13, 0x0c },   // D7
	{ &ue::jr, 1, 13, 13, 0x0c },   // D8
	{ &ue::jr, 1, 13, 13, 0x0c },   // D9
	{ &ue::jr, 1, 13, 13, 0x0c },   // DA
	{ &ue::jr, 1, 13, 13, 0x0c },   // DB
	{ &ue::jr, 1, 13, 13, 0x0c },   // DC
	{ &ue::jr, 1, 13, 13, 0x0c },   // DD
	{ &ue::jr, 1, 13, 13, 0x0c },   // DE
	{ &ue::jr, 1, 13, 13, 0x0c },   // DF
	{ &ue::jr, 1, 13, 13, 0x0c },   // E0
	{ &ue::jr, 1, 13, 13, 0x0c },   // E1
	{ &ue::jr, 1, 13, 13, 0x0c },   // E2
	{ &ue::jr, 1, 13, 13, 0x0c },   // E3
	{ &ue::jr, 1, 13, 13, 0x0c },   // E4
	{ &ue::jr, 1, 13, 13, 0x0c },   // E5
	{ &ue::jr, 1, 13, 13, 0x0c },   // E6
	{ &ue::jr, 1, 13, 13, 0x0c },   // E7
	{ &ue::jr, 1, 13, 13, 0x0c },   // E8
	{ &ue::jr, 1, 13, 13, 0x0c },   // E9
	{ &ue::jr, 1, 13, 13, 0x0c },   // EA
	{ &ue::jr, 1, 13, 13, 0x0c },   // EB
	{ &ue::jr, 1, 13, 13, 0x0c },   // EC
	{ &ue::jr, 1, 13, 13, 0x0c },   // ED
	{ &ue::jr, 1, 13, 13, 0x0c },   // EE
	{ &ue::jr, 1, 13, 13, 0x0c },   // EF
	{ &ue::jr, 1, 13, 13, 0x0c },   // F0
	{ &ue::jr, 1, 13, 13, 0x0c },   // F1
	{ &ue::jr, 1, 13, 13, 0x0c },   // F2
	{ &ue::jr, 1, 13, 13, 0x0c },   // F3
	{ &ue::jr, 1, 13, 13, 0x0c },   // F4
	{ &ue::jr, 1, 13, 13, 0x0c },   // F5
	{ &ue::jr, 1, 13, 13, 0x0c },   // F6
	{ &ue::jr, 1, 13, 13, 0x0c },   // F7
	{ &ue::jr, 1, 13, 13, 0x0c },   // F8
	{ &ue::jr, 1, 13, 13, 0x0c },   // F9
	{ &ue::jr, 1, 13, 13, 0x0c },   // FA
	{ &ue::jr, 1, 13, 13, 0x0c },   // FB
	{ &ue::jr, 1, 13, 13, 0x0c },   // FC
	{ &ue::jr, 1, 13, 13, 0x0c },   // FD
	{ &ue::jr, 1, 13, 13, 0x0c },   // FE
	{ &ue::jr, 1, 13, 13, 0x0c },   // FF
};

upd7810_device::opcode_entry const upd7810_device::s_78c05_main[256] = {
	{ &ue::nop, 1, 4, 4, 0x0c },   // 00
	{ &ue::halt, 1, 6, 6, 0x0c },   // 01
	{ &ue::inx<P_SP>, 1, 7, 7, 0x0c },   // 02
	{ &ue::dcx<P_SP>, 1, 7, 7, 0x0c },   // 03
	{ &ue::lxi<P_SP>, 3, 10, 10, 0x0c },   // 04
	{ &ue::alu_iw<ALU_ANA>, 3, 16, 16, 0x0c },   // 05
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 06
	{ &ue::alu_r_imm<ALU_ANA, R_A>, 2, 7, 7, 0x0c },   // 07
	{ &ue::ret, 1, 10, 10, 0x0c },   // 08
	{ &ue::log_sio, 1, 4, 4, 0x0c },   // 09
	{ &ue::mov_r_r<R_A, R_B>, 1, 4, 4, 0x0c },   // 0A
	{ &ue::mov_r_r<R_A, R_C>, 1, 4, 4, 0x0c },   // 0B
	{ &ue::mov_r_r<R_A, R_D>, 1, 4, 4, 0x0c },   // 0C
	{ &ue::mov_r_r<R_A, R_E>, 1, 4, 4, 0x0c },   // 0D
	{ &ue::mov_r_r<R_A, R_H>, 1, 4, 4, 0x0c },   // 0E
	{ &ue::mov_r_r<R_A, R_L>, 1, 4, 4, 0x0c },   // 0F
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 10
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 11
	{ &ue::inx<P_BC>, 1, 7, 7, 0x0c },   // 12
	{ &ue::dcx<P_BC>, 1, 7, 7, 0x0c },   // 13
	{ &ue::lxi<P_BC>, 3, 10, 10, 0x0c },   // 14
	{ &ue::alu_iw<ALU_ORA>, 3, 16, 16, 0x0c },   // 15
	{ &ue::alu_r_imm<ALU_XRA, R_A>, 2, 7, 7, 0x0c },   // 16
	{ &ue::alu_r_imm<ALU_ORA, R_A>, 2, 7, 7, 0x0c },   // 17
	{ &ue::rets, 1, 10, 10, 0x0c },   // 18
	{ &ue::stm_78c05, 1, 4, 4, 0x0c },   // 19
	{ &ue::mov_r_r<R_B, R_A>, 1, 4, 4, 0x0c },   // 1A
	{ &ue::mov_r_r<R_C, R_A>, 1, 4, 4, 0x0c },   // 1B
	{ &ue::mov_r_r<R_D, R_A>, 1, 4, 4, 0x0c },   // 1C
	{ &ue::mov_r_r<R_E, R_A>, 1, 4, 4, 0x0c },   // 1D
	{ &ue::mov_r_r<R_H, R_A>, 1, 4, 4, 0x0c },   // 1E
	{ &ue::mov_r_r<R_L, R_A>, 1, 4, 4, 0x0c },   // 1F
	{ &ue::inrw, 2, 13, 13, 0x0c },   // 20
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 21
	{ &ue::inx<P_DE>, 1, 7, 7, 0x0c },   // 22
	{ &ue::dcx<P_DE>, 1, 7, 7, 0x0c },   // 23
	{ &ue::lxi<P_DE>, 3, 10, 10, 0x0c },   // 24
	{ &ue::alu_iw<ALU_GT>, 3, 13, 13, 0x0c },   // 25
	{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 2, 7, 7, 0x0c },   // 26
	{ &ue::alu_r_imm<ALU_GT, R_A>, 2, 7, 7, 0x0c },   // 27
	{ &ue::ldaw, 2, 10, 10, 0x0c },   // 28
	{ &ue::ldax<M_BC>, 1, 7, 7, 0x0c },   // 29
	{ &ue::ldax<M_DE>, 1, 7, 7, 0x0c },   // 2A
	{ &ue::ldax<M_HL>, 1, 7, 7, 0x0c },   // 2B
	{ &ue::ldax<M_DE_INC>, 1, 7, 7, 0x0c },   // 2C
	{ &ue::ldax<M_HL_INC>, 1, 7, 7, 0x0c },   // 2D
	{ &ue::ldax<M_DE_DEC>, 1, 7, 7, 0x0c },   // 2E
	{ &ue::ldax<M_HL_DEC>, 1, 7, 7, 0x0c },   // 2F
	{ &ue::dcrw, 2, 13, 13, 0x0c },   // 30
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 31
	{ &ue::inx<P_HL>, 1, 7, 7, 0x0c },   // 32
	{ &ue::dcx<P_HL>, 1, 7, 7, 0x0c },   // 33
	{ &ue::lxi_hl, 3, 10, 10, 0x08 },   // 34
	{ &ue::alu_iw<ALU_LT>, 3, 13, 13, 0x0c },   // 35
	{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 2, 7, 7, 0x0c },   // 36
	{ &ue::alu_r_imm<ALU_LT, R_A>, 2, 7, 7, 0x0c },   // 37
	{ &ue::staw, 2, 10, 10, 0x0c },   // 38
	{ &ue::stax<M_BC>, 1, 7, 7, 0x0c },   // 39
	{ &ue::stax<M_DE>, 1, 7, 7, 0x0c },   // 3A
	{ &ue::stax<M_HL>, 1, 7, 7, 0x0c },   // 3B
	{ &ue::stax<M_DE_INC>, 1, 7, 7, 0x0c },   // 3C
	{ &ue::stax<M_HL_INC>, 1, 7, 7, 0x0c },   // 3D
	{ &ue::stax<M_DE_DEC>, 1, 7, 7, 0x0c },   // 3E
	{ &ue::stax<M_HL_DEC>, 1, 7, 7, 0x0c },   // 3F
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 40
	{ &ue::inr<R_A>, 1, 4, 4, 0x0c },   // 41
	{ &ue::inr<R_B>, 1, 4, 4, 0x0c },   // 42
	{ &ue::inr<R_C>, 1, 4, 4, 0x0c },   // 43
	{ &ue::call, 3, 16, 16, 0x0c },   // 44
	{ &ue::alu_iw<ALU_ONI>, 3, 13, 13, 0x0c },   // 45
	{ &ue::alu_r_imm<ALU_ADD, R_A>, 2, 7, 7, 0x0c },   // 46
	{ &ue::alu_r_imm<ALU_ONI, R_A>, 2, 7, 7, 0x0c },   // 47
	{ &ue::prefix<0>, 1, 0, 0, 0x0c },   // 48
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 49
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 4A
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 4B
	{ &ue::prefix<1>, 1, 0, 0, 0x0c },   // 4C
	{ &ue::prefix<2>, 1, 0, 0, 0x0c },   // 4D
	{ &ue::jre, 2, 13, 13, 0x0c },   // 4E
	{ &ue::jre, 2, 13, 13, 0x0c },   // 4F
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 50
	{ &ue::dcr<R_A>, 1, 4, 4, 0x0c },   // 51
	{ &ue::dcr<R_B>, 1, 4, 4, 0x0c },   // 52
	{ &ue::dcr<R_C>, 1, 4, 4, 0x0c },   // 53
	{ &ue::jmp, 3, 10, 10, 0x0c },   // 54
	{ &ue::alu_iw<ALU_OFFI>, 3, 13, 13, 0x0c },   // 55
	{ &ue::alu_r_imm<ALU_ADC, R_A>, 2, 7, 7, 0x0c },   // 56
	{ &ue::alu_r_imm<ALU_OFFI, R_A>, 2, 7, 7, 0x0c },   // 57
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 58
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 59
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5A
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5B
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5C
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5D
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5E
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 5F
	{ &ue::prefix<3>, 1, 0, 0, 0x0c },   // 60
	{ &ue::daa, 1, 4, 4, 0x0c },   // 61
	{ &ue::reti, 1, 13, 13, 0x0c },   // 62
	{ &ue::calb, 1, 13, 13, 0x0c },   // 63
	{ &ue::prefix<4>, 1, 0, 0, 0x0c },   // 64
	{ &ue::alu_iw<ALU_NE>, 3, 13, 13, 0x0c },   // 65
	{ &ue::alu_r_imm<ALU_SUB, R_A>, 2, 7, 7, 0x0c },   // 66
	{ &ue::alu_r_imm<ALU_NE, R_A>, 2, 7, 7, 0x0c },   // 67
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 68
	{ &ue::mvi_a, 2, 7, 7, 0x04 },   // 69
	{ &ue::mvi_r<R_B>, 2, 7, 7, 0x0c },   // 6A
	{ &ue::mvi_r<R_C>, 2, 7, 7, 0x0c },   // 6B
	{ &ue::mvi_r<R_D>, 2, 7, 7, 0x0c },   // 6C
	{ &ue::mvi_r<R_E>, 2, 7, 7, 0x0c },   // 6D
	{ &ue::mvi_r<R_H>, 2, 7, 7, 0x0c },   // 6E
	{ &ue::mvi_l, 2, 7, 7, 0x08 },   // 6F
	{ &ue::prefix<5>, 1, 0, 0, 0x0c },   // 70
	{ &ue::mviw, 3, 13, 13, 0x0c },   // 71
	{ &ue::softi, 1, 19, 19, 0x0c },   // 72
	{ &ue::jb, 1, 4, 4, 0x0c },   // 73
	{ &ue::prefix<6>, 1, 0, 0, 0x0c },   // 74
	{ &ue::alu_iw<ALU_EQ>, 3, 13, 13, 0x0c },   // 75
	{ &ue::alu_r_imm<ALU_SBB, R_A>, 2, 7, 7, 0x0c },   // 76
	{ &ue::alu_r_imm<ALU_EQ, R_A>, 2, 7, 7, 0x0c },   // 77
	{ &ue::calf, 2, 13, 13, 0x0c },   // 78
	{ &ue::calf, 2, 13, 13, 0x0c },   // 79
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7A
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7B
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7C
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7D
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7E
	{ &ue::calf, 2, 13, 13, 0x0c },   // 7F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 80
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 81
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 82
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 83
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 84
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 85
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 86
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 87
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 88
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 89
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 90
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 91
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 92
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 93
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 94
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 95
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 96
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 97
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 98
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 99
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AF
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BF
	{ &ue::jr, 1, 10, 10, 0x0c },   // C0
	{ &ue::jr, 1, 10, 10, 0x0c },   // C1
	{ &ue::jr, 1, 10, 10, 0x0c },   // C2
	{ &ue::jr, 1, 10, 10, 0x0c },   // C3
	{ &ue::jr, 1, 10, 10, 0x0c },   // C4
	{ &ue::jr, 1, 10, 10, 0x0c },   // C5
	{ &ue::jr, 1, 10, 10, 0x0c },   // C6
	{ &ue::jr, 1, 10, 10, 0x0c },   // C7
	{ &ue::jr, 1, 10, 10, 0x0c },   // C8
	{ &ue::jr, 1, 10, 10, 0x0c },   // C9
	{ &ue::jr, 1, 10, 10, 0x0c },   // CA
	{ &ue::jr, 1, 10, 10, 0x0c },   // CB
	{ &ue::jr, 1, 10, 10, 0x0c },   // CC
	{ &ue::jr, 1, 10, 10, 0x0c },   // CD
	{ &ue::jr, 1, 10, 10, 0x0c },   // CE
	{ &ue::jr, 1, 10, 10, 0x0c },   // CF
	{ &ue::jr, 1, 10, 10, 0x0c },   // D0
	{ &ue::jr, 1, 10, 10, 0x0c },   // D1
	{ &ue::jr, 1, 10, 10, 0x0c },   // D2
	{ &ue::jr, 1, 10, 10, 0x0c },   // D3
	{ &ue::jr, 1, 10, 10, 0x0c },   // D4
	{ &ue::jr, 1, 10, 10, 0x0c },   // D5
	{ &ue::jr, 1, 10, 10, 0x0c },   // D6
	{ &ue::jr, 1, 10, 10, 0x0c },   // D7
	{ &ue::jr, 1, 10, 10, 0x0c },   // D8
	{ &ue::jr, 1, 10, 10, 0x0c },   // D9
	{ &ue::jr, 1, 10, 10, 0x0c },   // DA
	{ &ue::jr, 1, 10, 10, 0x0c },   // DB
	{ &ue::jr, 1, 10, 10, 0x0c },   // DC
	{ &ue::jr, 1, 10, 10, 0x0c },   // DD
	{ &ue::jr, 1, 10, 10, 0x0c },   // DE
	{ &ue::jr, 1, 10, 10, 0x0c },   // DF
	{ &ue::jr, 1, 10, 10, 0x0c },   // E0
	{ &ue::jr, 1, 10, 10, 0x0c },   // E1
	{ &ue::jr, 1, 10, 10, 0x0c },   // E2
	{ &ue::jr, 1, 10, 10, 0x0c },   // E3
	{ &ue::jr, 1, 10, 10, 0x0c },   // E4
	{ &ue::jr, 1, 10, 10, 0x0c },   // E5
	{ &ue::jr, 1, 10, 10, 0x0c },   // E6
	{ &ue::jr, 1, 10, 10, 0x0c },   // E7
	{ &ue::jr, 1, 10, 10, 0x0c },   // E8
	{ &ue::jr, 1, 10, 10, 0x0c },   // E9
	{ &ue::jr, 1, 10, 10, 0x0c },   // EA
	{ &ue::jr, 1, 10, 10, 0x0c },   // EB
	{ &ue::jr, 1, 10, 10, 0x0c },   // EC
	{ &ue::jr, 1, 10, 10, 0x0c },   // ED
	{ &ue::jr, 1, 10, 10, 0x0c },   // EE
	{ &ue::jr, 1, 10, 10, 0x0c },   // EF
	{ &ue::jr, 1, 10, 10, 0x0c },   // F0
	{ &ue::jr, 1, 10, 10, 0x0c },   // F1
	{ &ue::jr, 1, 10, 10, 0x0c },   // F2
	{ &ue::jr, 1, 10, 10, 0x0c },   // F3
	{ &ue::jr, 1, 10, 10, 0x0c },   // F4
	{ &ue::jr, 1, 10, 10, 0x0c },   // F5
	{ &ue::jr, 1, 10, 10, 0x0c },   // F6
	{ &ue::jr, 1, 10, 10, 0x0c },   // F7
	{ &ue::jr, 1, 10, 10, 0x0c },   // F8
	{ &ue::jr, 1, 10, 10, 0x0c },   // F9
	{ &ue::jr, 1, 10, 10, 0x0c },   // FA
	{ &ue::jr, 1, 10, 10, 0x0c },   // FB
	{ &ue::jr, 1, 10, 10, 0x0c },   // FC
	{ &ue::jr, 1, 10, 10, 0x0c },   // FD
	{ &ue::jr, 1, 10, 10, 0x0c },   // FE
	{ &ue::jr, 1, 10, 10, 0x0c },   // FF
};

upd7810_device::opcode_entry const upd7810_device::s_78c06_main[256] = {
	{ &ue::nop, 1, 6, 6, 0x0c },   // 00
	{ &ue::halt, 1, 6, 6, 0x0c },   // 01
	{ &ue::inx<P_SP>, 1, 9, 9, 0x0c },   // 02
	{ &ue::dcx<P_SP>, 1, 9, 9, 0x0c },   // 03
	{ &ue::lxi<P_SP>, 3, 16, 16, 0x0c },   // 04
	{ &ue::alu_iw<ALU_ANA>, 3, 22, 22, 0x0c },   // 05
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 06
	{ &ue::alu_r_imm<ALU_ANA, R_A>, 2, 11, 11, 0x0c },   // 07
	{ &ue::ret, 1, 12, 12, 0x0c },   // 08
	{ &ue::log_sio, 1, 6, 6, 0x0c },   // 09
	{ &ue::mov_r_r<R_A, R_B>, 1, 6, 6, 0x0c },   // 0A
	{ &ue::mov_r_r<R_A, R_C>, 1, 6, 6, 0x0c },   // 0B
	{ &ue::mov_r_r<R_A, R_D>, 1, 6, 6, 0x0c },   // 0C
	{ &ue::mov_r_r<R_A, R_E>, 1, 6, 6, 0x0c },   // 0D
	{ &ue::mov_r_r<R_A, R_H>, 1, 6, 6, 0x0c },   // 0E
	{ &ue::mov_r_r<R_A, R_L>, 1, 6, 6, 0x0c },   // 0F
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 10
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 11
	{ &ue::inx<P_BC>, 1, 9, 9, 0x0c },   // 12
	{ &ue::dcx<P_BC>, 1, 9, 9, 0x0c },   // 13
	{ &ue::lxi<P_BC>, 3, 16, 16, 0x0c },   // 14
	{ &ue::alu_iw<ALU_ORA>, 3, 22, 2, 0x0c },   // 15
	{ &ue::alu_r_imm<ALU_XRA, R_A>, 2, 11, 11, 0x0c },   // 16
	{ &ue::alu_r_imm<ALU_ORA, R_A>, 2, 11, 11, 0x0c },   // 17
	{ &ue::rets, 1, 12, 12, 0x0c },   // 18
	{ &ue::stm_78c05, 1, 6, 6, 0x0c },   // 19
	{ &ue::mov_r_r<R_B, R_A>, 1, 6, 6, 0x0c },   // 1A
	{ &ue::mov_r_r<R_C, R_A>, 1, 6, 6, 0x0c },   // 1B
	{ &ue::mov_r_r<R_D, R_A>, 1, 6, 6, 0x0c },   // 1C
	{ &ue::mov_r_r<R_E, R_A>, 1, 6, 6, 0x0c },   // 1D
	{ &ue::mov_r_r<R_H, R_A>, 1, 6, 6, 0x0c },   // 1E
	{ &ue::mov_r_r<R_L, R_A>, 1, 6, 6, 0x0c },   // 1F
	{ &ue::inrw, 2, 17, 17, 0x0c },   // 20
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 21
	{ &ue::inx<P_DE>, 1, 9, 9, 0x0c },   // 22
	{ &ue::dcx<P_DE>, 1, 9, 9, 0x0c },   // 23
	{ &ue::lxi<P_DE>, 3, 16, 16, 0x0c },   // 24
	{ &ue::alu_iw<ALU_GT>, 3, 19, 19, 0x0c },   // 25
	{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 2, 11, 11, 0x0c },   // 26
	{ &ue::alu_r_imm<ALU_GT, R_A>, 2, 11, 11, 0x0c },   // 27
	{ &ue::ldaw, 2, 14, 14, 0x0c },   // 28
	{ &ue::ldax<M_BC>, 1, 9, 9, 0x0c },   // 29
	{ &ue::ldax<M_DE>, 1, 9, 9, 0x0c },   // 2A
	{ &ue::ldax<M_HL>, 1, 9, 9, 0x0c },   // 2B
	{ &ue::ldax<M_DE_INC>, 1, 9, 9, 0x0c },   // 2C
	{ &ue::ldax<M_HL_INC>, 1, 9, 9, 0x0c },   // 2D
	{ &ue::ldax<M_DE_DEC>, 1, 9, 9, 0x0c },   // 2E
	{ &ue::ldax<M_HL_DEC>, 1, 9, 9, 0x0c },   // 2F
	{ &ue::dcrw, 2, 17, 17, 0x0c },   // 30
	{ &ue::illegal_opcode, 1, 4, 4, 0x0c },   // 31
	{ &ue::inx<P_HL>, 1, 9, 9, 0x0c },   // 32
	{ &ue::dcx<P_HL>, 1, 9, 9, 0x0c },   // 33
	{ &ue::lxi_hl, 3, 16, 16, 0x08 },   // 34
	{ &ue::alu_iw<ALU_LT>, 3, 19, 19, 0x0c },   // 35
	{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 2, 11, 11, 0x0c },   // 36
	{ &ue::alu_r_imm<ALU_LT, R_A>, 2, 11, 11, 0x0c },   // 37
	{ &ue::staw, 2, 14, 14, 0x0c },   // 38
	{ &ue::stax<M_BC>, 1, 9, 9, 0x0c },   // 39
	{ &ue::stax<M_DE>, 1, 9, 9, 0x0c },   // 3A
	{ &ue::stax<M_HL>, 1, 9, 9, 0x0c },   // 3B
	{ &ue::stax<M_DE_INC>, 1, 9, 9, 0x0c },   // 3C
	{ &ue::stax<M_HL_INC>, 1, 9, 9, 0x0c },   // 3D
	{ &ue::stax<M_DE_DEC>, 1, 9, 9, 0x0c },   // 3E
	{ &ue::stax<M_HL_DEC>, 1, 9, 9, 0x0c },   // 3F
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 40
	{ &ue::inr<R_A>, 1, 6, 6, 0x0c },   // 41
	{ &ue::inr<R_B>, 1, 6, 6, 0x0c },   // 42
	{ &ue::inr<R_C>, 1, 6, 6, 0x0c },   // 43
	{ &ue::call, 3, 22, 22, 0x0c },   // 44
	{ &ue::alu_iw<ALU_ONI>, 3, 19, 19, 0x0c },   // 45
	{ &ue::alu_r_imm<ALU_ADD, R_A>, 2, 11, 11, 0x0c },   // 46
	{ &ue::alu_r_imm<ALU_ONI, R_A>, 2, 11, 11, 0x0c },   // 47
	{ &ue::prefix<0>, 1, 0, 0, 0x0c },   // 48
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 49
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 4A
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 4B
	{ &ue::prefix<1>, 1, 0, 0, 0x0c },   // 4C
	{ &ue::prefix<2>, 1, 0, 0, 0x0c },   // 4D
	{ &ue::jre, 2, 17, 17, 0x0c },   // 4E
	{ &ue::jre, 2, 17, 17, 0x0c },   // 4F
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 50
	{ &ue::dcr<R_A>, 1, 6, 6, 0x0c },   // 51
	{ &ue::dcr<R_B>, 1, 6, 6, 0x0c },   // 52
	{ &ue::dcr<R_C>, 1, 6, 6, 0x0c },   // 53
	{ &ue::jmp, 3, 16, 16, 0x0c },   // 54
	{ &ue::alu_iw<ALU_OFFI>, 3, 19, 19, 0x0c },   // 55
	{ &ue::alu_r_imm<ALU_ADC, R_A>, 2, 11, 11, 0x0c },   // 56
	{ &ue::alu_r_imm<ALU_OFFI, R_A>, 2, 11, 11, 0x0c },   // 57
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 58
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 59
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5A
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5B
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5C
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5D
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5E
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 5F
	{ &ue::prefix<3>, 1, 0, 0, 0x0c },   // 60
	{ &ue::daa, 1, 6, 6, 0x0c },   // 61
	{ &ue::reti, 1, 15, 15, 0x0c },   // 62
	{ &ue::calb, 1, 13, 13, 0x0c },   // 63
	{ &ue::prefix<4>, 1, 0, 0, 0x0c },   // 64
	{ &ue::alu_iw<ALU_NE>, 3, 19, 19, 0x0c },   // 65
	{ &ue::alu_r_imm<ALU_SUB, R_A>, 2, 11, 11, 0x0c },   // 66
	{ &ue::alu_r_imm<ALU_NE, R_A>, 2, 11, 11, 0x0c },   // 67
	{ &ue::illegal_opcode, 1, 6, 6, 0x0c },   // 68
	{ &ue::mvi_a, 2, 11, 11, 0x04 },   // 69
	{ &ue::mvi_r<R_B>, 2, 11, 11, 0x0c },   // 6A
	{ &ue::mvi_r<R_C>, 2, 11, 11, 0x0c },   // 6B
	{ &ue::mvi_r<R_D>, 2, 11, 11, 0x0c },   // 6C
	{ &ue::mvi_r<R_E>, 2, 11, 11, 0x0c },   // 6D
	{ &ue::mvi_r<R_H>, 2, 11, 11, 0x0c },   // 6E
	{ &ue::mvi_l, 2, 11, 11, 0x08 },   // 6F
	{ &ue::prefix<5>, 1, 0, 0, 0x0c },   // 70
	{ &ue::mviw, 3, 13, 13, 0x0c },   // 71
	{ &ue::softi, 1, 19, 19, 0x0c },   // 72
	{ &ue::jb, 1, 6, 6, 0x0c },   // 73
	{ &ue::prefix<6>, 1, 0, 0, 0x0c },   // 74
	{ &ue::alu_iw<ALU_EQ>, 3, 19, 19, 0x0c },   // 75
	{ &ue::alu_r_imm<ALU_SBB, R_A>, 2, 11, 11, 0x0c },   // 76
	{ &ue::alu_r_imm<ALU_EQ, R_A>, 2, 11, 11, 0x0c },   // 77
	{ &ue::calf, 2, 17, 17, 0x0c },   // 78
	{ &ue::calf, 2, 17, 17, 0x0c },   // 79
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7A
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7B
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7C
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7D
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7E
	{ &ue::calf, 2, 17, 17, 0x0c },   // 7F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 80
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 81
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 82
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 83
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 84
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 85
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 86
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 87
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 88
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 89
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 8F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 90
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 91
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 92
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 93
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 94
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 95
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 96
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 97
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 98
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 99
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9A
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9B
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9C
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9D
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9E
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // 9F
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // A9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // AF
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B0
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B1
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B2
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B3
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B4
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B5
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B6
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B7
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B8
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // B9
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BA
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BB
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BC
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BD
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BE
	{ &ue::calt<0x3f>, 1, 19, 19, 0x0c },   // BF
	{ &ue::jr, 1, 12, 12, 0x0c },   // C0
	{ &ue::jr, 1, 12, 12, 0x0c },   // C1
	{ &ue::jr, 1, 12, 12, 0x0c },   // C2
	{ &ue::jr, 1, 12, 12, 0x0c },   // C3
	{ &ue::jr, 1, 12, 12, 0x0c },   // C4
	{ &ue::jr, 1, 12, 12, 0x0c },   // C5
	{ &ue::jr, 1, 12, 12, 0x0c },   // C6
	{ &ue::jr, 1, 12, 12, 0x0c },   // C7
	{ &ue::jr, 1, 12, 12, 0x0c },   // C8
	{ &ue::jr, 1, 12, 12, 0x0c },   // C9
	{ &ue::jr, 1, 12, 12, 0x0c },   // CA
	{ &ue::jr, 1, 12, 12, 0x0c },   // CB
	{ &ue::jr, 1, 12, 12, 0x0c },   // CC
	{ &ue::jr, 1, 12, 12, 0x0c },   // CD
	{ &ue::jr, 1, 12, 12, 0x0c },   // CE
	{ &ue::jr, 1, 12, 12, 0x0c },   // CF
	{ &ue::jr, 1, 12, 12, 0x0c },   // D0
	{ &ue::jr, 1, 12, 12, 0x0c },   // D1
	{ &ue::jr, 1, 12, 12, 0x0c },   // D2
	{ &ue::jr, 1, 12, 12, 0x0c },   // D3
	{ &ue::jr, 1, 12, 12, 0x0c },   // D4
	{ &ue::jr, 1, 12, 12, 0x0c },   // D5
	{ &ue::jr, 1, 12, 12, 0x0c },   // D6
	{ &ue::jr, 1, 12, 12, 0x0c },   // D7
	{ &ue::jr, 1, 12, 12, 0x0c },   // D8
	{ &ue::jr, 1, 12, 12, 0x0c },   // D9
	{ &ue::jr, 1, 12, 12, 0x0c },   // DA
	{ &ue::jr, 1, 12, 12, 0x0c },   // DB
	{ &ue::jr, 1, 12, 12, 0x0c },   // DC
	{ &ue::jr, 1, 12, 12, 0x0c },   // DD
	{ &ue::jr, 1, 12, 12, 0x0c },   // DE
	{ &ue::jr, 1, 12, 12, 0x0c },   // DF
	{ &ue::jr, 1, 12, 12, 0x0c },   // E0
	{ &ue::jr, 1, 12, 12, 0x0c },   // E1
	{ &ue::jr, 1, 12, 12, 0x0c },   // E2
	{ &ue::jr, 1, 12, 12, 0x0c },   // E3
	{ &ue::jr, 1, 12, 12, 0x0c },   // E4
	{ &ue::jr, 1, 12, 12, 0x0c },   // E5
	{ &ue::jr, 1, 12, 12, 0x0c },   // E6
	{ &ue::jr, 1, 12, 12, 0x0c },   // E7
	{ &ue::jr, 1, 12, 12, 0x0c },   // E8
	{ &ue::jr, 1, 12, 12, 0x0c },   // E9
	{ &ue::jr, 1, 12, 12, 0x0c },   // EA
	{ &ue::jr, 1, 12, 12, 0x0c },   // EB
	{ &ue::jr, 1, 12, 12, 0x0c },   // EC
	{ &ue::jr, 1, 12, 12, 0x0c },   // ED
	{ &ue::jr, 1, 12, 12, 0x0c },   // EE
	{ &ue::jr, 1, 12, 12, 0x0c },   // EF
	{ &ue::jr, 1, 12, 12, 0x0c },   // F0
	{ &ue::jr, 1, 12, 12, 0x0c },   // F1
	{ &ue::jr, 1, 12, 12, 0x0c },   // F2
	{ &ue::jr, 1, 12, 12, 0x0c },   // F3
	{ &ue::jr, 1, 12, 12, 0x0c },   // F4
	{ &ue::jr, 1, 12, 12, 0x0c },   // F5
	{ &ue::jr, 1, 12, 12, 0x0c },   // F6
	{ &ue::jr, 1, 12, 12, 0x0c },   // F7
	{ &ue::jr, 1, 12, 12, 0x0c },   // F8
	{ &ue::jr, 1, 12, 12, 0x0c },   // F9
	{ &ue::jr, 1, 12, 12, 0x0c },   // FA
	{ &ue::jr, 1, 12, 12, 0x0c },   // FB
	{ &ue::jr, 1, 12, 12, 0x0c },   // FC
	{ &ue::jr, 1, 12, 12, 0x0c },   // FD
	{ &ue::jr, 1, 12, 12, 0x0c },   // FE
	{ &ue::jr, 1, 12, 12, 0x0c },   // FF
};

upd7810_device::opcode_entry const upd7810_device::s_7810_prefix[7][256] = {
	{   // prefix 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::shift<SH_SLRC, R_A>, 2, 8, 8, 0x0c },   // 01
		{ &ue::shift<SH_SLRC, R_B>, 2, 8, 8, 0x0c },   // 02
		{ &ue::shift<SH_SLRC, R_C>, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::shift<SH_SLLC, R_A>, 2, 8, 8, 0x0c },   // 05
		{ &ue::shift<SH_SLLC, R_B>, 2, 8, 8, 0x0c },   // 06
		{ &ue::shift<SH_SLLC, R_C>, 2, 8, 8, 0x0c },   // 07
		{ &ue::sk_nv, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::sk_flag<CY, true>, 2, 8, 8, 0x0c },   // 0A
		{ &ue::sk_flag<HC, true>, 2, 8, 8, 0x0c },   // 0B
		{ &ue::sk_flag<Z, true>, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::skn_nv, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::sk_flag<CY, false>, 2, 8, 8, 0x0c },   // 1A
		{ &ue::sk_flag<HC, false>, 2, 8, 8, 0x0c },   // 1B
		{ &ue::sk_flag<Z, false>, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::shift<SH_SLR, R_A>, 2, 8, 8, 0x0c },   // 21
		{ &ue::shift<SH_SLR, R_B>, 2, 8, 8, 0x0c },   // 22
		{ &ue::shift<SH_SLR, R_C>, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::shift<SH_SLL, R_A>, 2, 8, 8, 0x0c },   // 25
		{ &ue::shift<SH_SLL, R_B>, 2, 8, 8, 0x0c },   // 26
		{ &ue::shift<SH_SLL, R_C>, 2, 8, 8, 0x0c },   // 27
		{ &ue::jea, 2, 8, 8, 0x0c },   // 28
		{ &ue::calb, 2, 17, 8, 0x0c },   // 29
		{ &ue::clc, 2, 8, 8, 0x0c },   // 2A
		{ &ue::stc, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::mul<R_A>, 2, 32, 8, 0x0c },   // 2D
		{ &ue::mul<R_B>, 2, 32, 8, 0x0c },   // 2E
		{ &ue::mul<R_C>, 2, 32, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::shift<SH_RLR, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::shift<SH_RLR, R_B>, 2, 8, 8, 0x0c },   // 32
		{ &ue::shift<SH_RLR, R_C>, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::shift<SH_RLL, R_A>, 2, 8, 8, 0x0c },   // 35
		{ &ue::shift<SH_RLL, R_B>, 2, 8, 8, 0x0c },   // 36
		{ &ue::shift<SH_RLL, R_C>, 2, 8, 8, 0x0c },   // 37
		{ &ue::rld, 2, 17, 8, 0x0c },   // 38
		{ &ue::rrd, 2, 17, 8, 0x0c },   // 39
		{ &ue::nega, 2, 8, 8, 0x0c },   // 3A
		{ &ue::halt, 2, 12, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::div<R_A>, 2, 59, 8, 0x0c },   // 3D
		{ &ue::div<R_B>, 2, 59, 8, 0x0c },   // 3E
		{ &ue::div<R_C>, 2, 59, 8, 0x0c },   // 3F
		{ &ue::skit_nmi<true>, 2, 8, 8, 0x0c },   // 40
		{ &ue::skit<INTFT0, true>, 2, 8, 8, 0x0c },   // 41
		{ &ue::skit<INTFT1, true>, 2, 8, 8, 0x0c },   // 42
		{ &ue::skit<INTF1, true>, 2, 8, 8, 0x0c },   // 43
		{ &ue::skit<INTF2, true>, 2, 8, 8, 0x0c },   // 44
		{ &ue::skit<INTFE0, true>, 2, 8, 8, 0x0c },   // 45
		{ &ue::skit<INTFE1, true>, 2, 8, 8, 0x0c },   // 46
		{ &ue::skit<INTFEIN, true>, 2, 8, 8, 0x0c },   // 47
		{ &ue::skit<INTFAD, true>, 2, 8, 8, 0x0c },   // 48
		{ &ue::skit<INTFSR, true>, 2, 8, 8, 0x0c },   // 49
		{ &ue::skit<INTFST, true>, 2, 8, 8, 0x0c },   // 4A
		{ &ue::skit<INTER, true>, 2, 8, 8, 0x0c },   // 4B
		{ &ue::skit<INTOV, true>, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::skit_itf<0x0001, true>, 2, 8, 8, 0x0c },   // 50
		{ &ue::skit_itf<0x0002, true>, 2, 8, 8, 0x0c },   // 51
		{ &ue::skit_itf<0x0004, true>, 2, 8, 8, 0x0c },   // 52
		{ &ue::skit_itf<0x0008, true>, 2, 8, 8, 0x0c },   // 53
		{ &ue::skit_itf<0x0010, true>, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::skit_nmi<false>, 2, 8, 8, 0x0c },   // 60
		{ &ue::skit<INTFT0, false>, 2, 8, 8, 0x0c },   // 61
		{ &ue::skit<INTFT1, false>, 2, 8, 8, 0x0c },   // 62
		{ &ue::skit<INTF1, false>, 2, 8, 8, 0x0c },   // 63
		{ &ue::skit<INTF2, false>, 2, 8, 8, 0x0c },   // 64
		{ &ue::skit<INTFE0, false>, 2, 8, 8, 0x0c },   // 65
		{ &ue::skit<INTFE1, false>, 2, 8, 8, 0x0c },   // 66
		{ &ue::skit<INTFEIN, false>, 2, 8, 8, 0x0c },   // 67
		{ &ue::skit<INTFAD, false>, 2, 8, 8, 0x0c },   // 68
		{ &ue::skit<INTFSR, false>, 2, 8, 8, 0x0c },   // 69
		{ &ue::skit<INTFST, false>, 2, 8, 8, 0x0c },   // 6A
		{ &ue::skit<INTER, false>, 2, 8, 8, 0x0c },   // 6B
		{ &ue::skit<INTOV, false>, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::skit_itf<0x0001, false>, 2, 8, 8, 0x0c },   // 70
		{ &ue::skit_itf<0x0002, false>, 2, 8, 8, 0x0c },   // 71
		{ &ue::skit_itf<0x0004, false>, 2, 8, 8, 0x0c },   // 72
		{ &ue::skit_itf<0x0008, false>, 2, 8, 8, 0x0c },   // 73
		{ &ue::skit_itf<0x0010, false>, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::ldeax<M_DE>, 2, 14, 8, 0x0c },   // 82
		{ &ue::ldeax<M_HL>, 2, 14, 8, 0x0c },   // 83
		{ &ue::ldeax<M_DE_INC2>, 2, 14, 8, 0x0c },   // 84
		{ &ue::ldeax<M_HL_INC2>, 2, 14, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::ldeax<M_DE_BYTE>, 3, 20, 11, 0x0c },   // 8B
		{ &ue::ldeax<M_HL_A>, 2, 20, 11, 0x0c },   // 8C
		{ &ue::ldeax<M_HL_B>, 2, 20, 11, 0x0c },   // 8D
		{ &ue::ldeax<M_HL_EA>, 2, 20, 11, 0x0c },   // 8E
		{ &ue::ldeax<M_HL_BYTE>, 3, 20, 11, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::steax<M_DE>, 2, 14, 8, 0x0c },   // 92
		{ &ue::steax<M_HL>, 2, 14, 8, 0x0c },   // 93
		{ &ue::steax<M_DE_INC2>, 2, 14, 8, 0x0c },   // 94
		{ &ue::steax<M_HL_INC2>, 2, 14, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::steax<M_DE_BYTE>, 3, 20, 11, 0x0c },   // 9B
		{ &ue::steax<M_HL_A>, 2, 20, 11, 0x0c },   // 9C
		{ &ue::steax<M_HL_B>, 2, 20, 11, 0x0c },   // 9D
		{ &ue::steax<M_HL_EA>, 2, 20, 11, 0x0c },   // 9E
		{ &ue::steax<M_HL_BYTE>, 3, 20, 11, 0x0c },   // 9F
		{ &ue::dslr, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::dsll, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::table, 2, 17, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::exa, 2, 8, 8, 0x0c },   // AC
		{ &ue::exr, 2, 8, 8, 0x0c },   // AD
		{ &ue::exh, 2, 8, 8, 0x0c },   // AE
		{ &ue::exx, 2, 8, 8, 0x0c },   // AF
		{ &ue::drlr, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::drll, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::halt, 2, 12, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::dmov_ea_ecnt, 2, 14, 8, 0x0c },   // C0
		{ &ue::dmov_ea_ecpt, 2, 14, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::dmov_etm0_ea, 2, 14, 8, 0x0c },   // D2
		{ &ue::dmov_etm1_ea, 2, 14, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::mov_a_sr<S_PA>, 2, 10, 8, 0x0c },   // C0
		{ &ue::mov_a_sr<S_PB>, 2, 10, 8, 0x0c },   // C1
		{ &ue::mov_a_sr<S_PC>, 2, 10, 8, 0x0c },   // C2
		{ &ue::mov_a_sr<S_PD>, 2, 10, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::mov_a_sr<S_PF>, 2, 10, 8, 0x0c },   // C5
		{ &ue::mov_a_sr<S_MKH>, 2, 10, 8, 0x0c },   // C6
		{ &ue::mov_a_sr<S_MKL>, 2, 10, 8, 0x0c },   // C7
		{ &ue::mov_a_sr<S_ANM>, 2, 10, 8, 0x0c },   // C8
		{ &ue::mov_a_sr<S_SMH>, 2, 10, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::mov_a_sr<S_EOM>, 2, 10, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::mov_a_sr<S_TMM>, 2, 10, 8, 0x0c },   // CD
		{ &ue::mov_a_sr<S_PT>, 2, 10, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::mov_a_sr<S_RXB>, 2, 10, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::mov_a_sr<S_CR0>, 2, 10, 8, 0x0c },   // E0
		{ &ue::mov_a_sr<S_CR1>, 2, 10, 8, 0x0c },   // E1
		{ &ue::mov_a_sr<S_CR2>, 2, 10, 8, 0x0c },   // E2
		{ &ue::mov_a_sr<S_CR3>, 2, 10, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::mov_sr_a<S_PA>, 2, 10, 8, 0x0c },   // C0
		{ &ue::mov_sr_a<S_PB>, 2, 10, 8, 0x0c },   // C1
		{ &ue::mov_sr_a<S_PC>, 2, 10, 8, 0x0c },   // C2
		{ &ue::mov_sr_a<S_PD>, 2, 10, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::mov_sr_a<S_PF>, 2, 10, 8, 0x0c },   // C5
		{ &ue::mov_sr_a<S_MKH>, 2, 10, 8, 0x0c },   // C6
		{ &ue::mov_sr_a<S_MKL>, 2, 10, 8, 0x0c },   // C7
		{ &ue::mov_sr_a<S_ANM>, 2, 10, 8, 0x0c },   // C8
		{ &ue::mov_sr_a<S_SMH>, 2, 10, 8, 0x0c },   // C9
		{ &ue::mov_sr_a<S_SML>, 2, 10, 8, 0x0c },   // CA
		{ &ue::mov_sr_a<S_EOM>, 2, 10, 8, 0x0c },   // CB
		{ &ue::mov_sr_a<S_ETMM>, 2, 10, 8, 0x0c },   // CC
		{ &ue::mov_sr_a<S_TMM>, 2, 10, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::mov_sr_a<S_MM>, 2, 10, 8, 0x0c },   // D0
		{ &ue::mov_sr_a<S_MCC>, 2, 10, 8, 0x0c },   // D1
		{ &ue::mov_sr_a<S_MA>, 2, 10, 8, 0x0c },   // D2
		{ &ue::mov_sr_a<S_MB>, 2, 10, 8, 0x0c },   // D3
		{ &ue::mov_sr_a<S_MC>, 2, 10, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::mov_sr_a<S_MF>, 2, 10, 8, 0x0c },   // D7
		{ &ue::mov_sr_a<S_TXB>, 2, 10, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::mov_sr_a<S_TM0>, 2, 10, 8, 0x0c },   // DA
		{ &ue::mov_sr_a<S_TM1>, 2, 10, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::mov_sr_a<S_MT>, 2, 10, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::mov_sr_a<S_ZCM>, 2, 10, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::alu_r_r<ALU_ANA, R_V, R_A>, 2, 8, 8, 0x0c },   // 08
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 09
		{ &ue::alu_r_r<ALU_ANA, R_B, R_A>, 2, 8, 8, 0x0c },   // 0A
		{ &ue::alu_r_r<ALU_ANA, R_C, R_A>, 2, 8, 8, 0x0c },   // 0B
		{ &ue::alu_r_r<ALU_ANA, R_D, R_A>, 2, 8, 8, 0x0c },   // 0C
		{ &ue::alu_r_r<ALU_ANA, R_E, R_A>, 2, 8, 8, 0x0c },   // 0D
		{ &ue::alu_r_r<ALU_ANA, R_H, R_A>, 2, 8, 8, 0x0c },   // 0E
		{ &ue::alu_r_r<ALU_ANA, R_L, R_A>, 2, 8, 8, 0x0c },   // 0F
		{ &ue::alu_r_r<ALU_XRA, R_V, R_A>, 2, 8, 8, 0x0c },   // 10
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 11
		{ &ue::alu_r_r<ALU_XRA, R_B, R_A>, 2, 8, 8, 0x0c },   // 12
		{ &ue::alu_r_r<ALU_XRA, R_C, R_A>, 2, 8, 8, 0x0c },   // 13
		{ &ue::alu_r_r<ALU_XRA, R_D, R_A>, 2, 8, 8, 0x0c },   // 14
		{ &ue::alu_r_r<ALU_XRA, R_E, R_A>, 2, 8, 8, 0x0c },   // 15
		{ &ue::alu_r_r<ALU_XRA, R_H, R_A>, 2, 8, 8, 0x0c },   // 16
		{ &ue::alu_r_r<ALU_XRA, R_L, R_A>, 2, 8, 8, 0x0c },   // 17
		{ &ue::alu_r_r<ALU_ORA, R_V, R_A>, 2, 8, 8, 0x0c },   // 18
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 19
		{ &ue::alu_r_r<ALU_ORA, R_B, R_A>, 2, 8, 8, 0x0c },   // 1A
		{ &ue::alu_r_r<ALU_ORA, R_C, R_A>, 2, 8, 8, 0x0c },   // 1B
		{ &ue::alu_r_r<ALU_ORA, R_D, R_A>, 2, 8, 8, 0x0c },   // 1C
		{ &ue::alu_r_r<ALU_ORA, R_E, R_A>, 2, 8, 8, 0x0c },   // 1D
		{ &ue::alu_r_r<ALU_ORA, R_H, R_A>, 2, 8, 8, 0x0c },   // 1E
		{ &ue::alu_r_r<ALU_ORA, R_L, R_A>, 2, 8, 8, 0x0c },   // 1F
		{ &ue::alu_r_r<ALU_ADDNC, R_V, R_A>, 2, 8, 8, 0x0c },   // 20
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // 21
		{ &ue::alu_r_r<ALU_ADDNC, R_B, R_A>, 2, 8, 8, 0x0c },   // 22
		{ &ue::alu_r_r<ALU_ADDNC, R_C, R_A>, 2, 8, 8, 0x0c },   // 23
		{ &ue::alu_r_r<ALU_ADDNC, R_D, R_A>, 2, 8, 8, 0x0c },   // 24
		{ &ue::alu_r_r<ALU_ADDNC, R_E, R_A>, 2, 8, 8, 0x0c },   // 25
		{ &ue::alu_r_r<ALU_ADDNC, R_H, R_A>, 2, 8, 8, 0x0c },   // 26
		{ &ue::alu_r_r<ALU_ADDNC, R_L, R_A>, 2, 8, 8, 0x0c },   // 27
		{ &ue::alu_r_r<ALU_GT, R_V, R_A>, 2, 8, 8, 0x0c },   // 28
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // 29
		{ &ue::alu_r_r<ALU_GT, R_B, R_A>, 2, 8, 8, 0x0c },   // 2A
		{ &ue::alu_r_r<ALU_GT, R_C, R_A>, 2, 8, 8, 0x0c },   // 2B
		{ &ue::alu_r_r<ALU_GT, R_D, R_A>, 2, 8, 8, 0x0c },   // 2C
		{ &ue::alu_r_r<ALU_GT, R_E, R_A>, 2, 8, 8, 0x0c },   // 2D
		{ &ue::alu_r_r<ALU_GT, R_H, R_A>, 2, 8, 8, 0x0c },   // 2E
		{ &ue::alu_r_r<ALU_GT, R_L, R_A>, 2, 8, 8, 0x0c },   // 2F
		{ &ue::alu_r_r<ALU_SUBNB, R_V, R_A>, 2, 8, 8, 0x0c },   // 30
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::alu_r_r<ALU_SUBNB, R_B, R_A>, 2, 8, 8, 0x0c },   // 32
		{ &ue::alu_r_r<ALU_SUBNB, R_C, R_A>, 2, 8, 8, 0x0c },   // 33
		{ &ue::alu_r_r<ALU_SUBNB, R_D, R_A>, 2, 8, 8, 0x0c },   // 34
		{ &ue::alu_r_r<ALU_SUBNB, R_E, R_A>, 2, 8, 8, 0x0c },   // 35
		{ &ue::alu_r_r<ALU_SUBNB, R_H, R_A>, 2, 8, 8, 0x0c },   // 36
		{ &ue::alu_r_r<ALU_SUBNB, R_L, R_A>, 2, 8, 8, 0x0c },   // 37
		{ &ue::alu_r_r<ALU_LT, R_V, R_A>, 2, 8, 8, 0x0c },   // 38
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // 39
		{ &ue::alu_r_r<ALU_LT, R_B, R_A>, 2, 8, 8, 0x0c },   // 3A
		{ &ue::alu_r_r<ALU_LT, R_C, R_A>, 2, 8, 8, 0x0c },   // 3B
		{ &ue::alu_r_r<ALU_LT, R_D, R_A>, 2, 8, 8, 0x0c },   // 3C
		{ &ue::alu_r_r<ALU_LT, R_E, R_A>, 2, 8, 8, 0x0c },   // 3D
		{ &ue::alu_r_r<ALU_LT, R_H, R_A>, 2, 8, 8, 0x0c },   // 3E
		{ &ue::alu_r_r<ALU_LT, R_L, R_A>, 2, 8, 8, 0x0c },   // 3F
		{ &ue::alu_r_r<ALU_ADD, R_V, R_A>, 2, 8, 8, 0x0c },   // 40
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // 41
		{ &ue::alu_r_r<ALU_ADD, R_B, R_A>, 2, 8, 8, 0x0c },   // 42
		{ &ue::alu_r_r<ALU_ADD, R_C, R_A>, 2, 8, 8, 0x0c },   // 43
		{ &ue::alu_r_r<ALU_ADD, R_D, R_A>, 2, 8, 8, 0x0c },   // 44
		{ &ue::alu_r_r<ALU_ADD, R_E, R_A>, 2, 8, 8, 0x0c },   // 45
		{ &ue::alu_r_r<ALU_ADD, R_H, R_A>, 2, 8, 8, 0x0c },   // 46
		{ &ue::alu_r_r<ALU_ADD, R_L, R_A>, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::alu_r_r<ALU_ADC, R_V, R_A>, 2, 8, 8, 0x0c },   // 50
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // 51
		{ &ue::alu_r_r<ALU_ADC, R_B, R_A>, 2, 8, 8, 0x0c },   // 52
		{ &ue::alu_r_r<ALU_ADC, R_C, R_A>, 2, 8, 8, 0x0c },   // 53
		{ &ue::alu_r_r<ALU_ADC, R_D, R_A>, 2, 8, 8, 0x0c },   // 54
		{ &ue::alu_r_r<ALU_ADC, R_E, R_A>, 2, 8, 8, 0x0c },   // 55
		{ &ue::alu_r_r<ALU_ADC, R_H, R_A>, 2, 8, 8, 0x0c },   // 56
		{ &ue::alu_r_r<ALU_ADC, R_L, R_A>, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::alu_r_r<ALU_SUB, R_V, R_A>, 2, 8, 8, 0x0c },   // 60
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // 61
		{ &ue::alu_r_r<ALU_SUB, R_B, R_A>, 2, 8, 8, 0x0c },   // 62
		{ &ue::alu_r_r<ALU_SUB, R_C, R_A>, 2, 8, 8, 0x0c },   // 63
		{ &ue::alu_r_r<ALU_SUB, R_D, R_A>, 2, 8, 8, 0x0c },   // 64
		{ &ue::alu_r_r<ALU_SUB, R_E, R_A>, 2, 8, 8, 0x0c },   // 65
		{ &ue::alu_r_r<ALU_SUB, R_H, R_A>, 2, 8, 8, 0x0c },   // 66
		{ &ue::alu_r_r<ALU_SUB, R_L, R_A>, 2, 8, 8, 0x0c },   // 67
		{ &ue::alu_r_r<ALU_NE, R_V, R_A>, 2, 8, 8, 0x0c },   // 68
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // 69
		{ &ue::alu_r_r<ALU_NE, R_B, R_A>, 2, 8, 8, 0x0c },   // 6A
		{ &ue::alu_r_r<ALU_NE, R_C, R_A>, 2, 8, 8, 0x0c },   // 6B
		{ &ue::alu_r_r<ALU_NE, R_D, R_A>, 2, 8, 8, 0x0c },   // 6C
		{ &ue::alu_r_r<ALU_NE, R_E, R_A>, 2, 8, 8, 0x0c },   // 6D
		{ &ue::alu_r_r<ALU_NE, R_H, R_A>, 2, 8, 8, 0x0c },   // 6E
		{ &ue::alu_r_r<ALU_NE, R_L, R_A>, 2, 8, 8, 0x0c },   // 6F
		{ &ue::alu_r_r<ALU_SBB, R_V, R_A>, 2, 8, 8, 0x0c },   // 70
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // 71
		{ &ue::alu_r_r<ALU_SBB, R_B, R_A>, 2, 8, 8, 0x0c },   // 72
		{ &ue::alu_r_r<ALU_SBB, R_C, R_A>, 2, 8, 8, 0x0c },   // 73
		{ &ue::alu_r_r<ALU_SBB, R_D, R_A>, 2, 8, 8, 0x0c },   // 74
		{ &ue::alu_r_r<ALU_SBB, R_E, R_A>, 2, 8, 8, 0x0c },   // 75
		{ &ue::alu_r_r<ALU_SBB, R_H, R_A>, 2, 8, 8, 0x0c },   // 76
		{ &ue::alu_r_r<ALU_SBB, R_L, R_A>, 2, 8, 8, 0x0c },   // 77
		{ &ue::alu_r_r<ALU_EQ, R_V, R_A>, 2, 8, 8, 0x0c },   // 78
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // 79
		{ &ue::alu_r_r<ALU_EQ, R_B, R_A>, 2, 8, 8, 0x0c },   // 7A
		{ &ue::alu_r_r<ALU_EQ, R_C, R_A>, 2, 8, 8, 0x0c },   // 7B
		{ &ue::alu_r_r<ALU_EQ, R_D, R_A>, 2, 8, 8, 0x0c },   // 7C
		{ &ue::alu_r_r<ALU_EQ, R_E, R_A>, 2, 8, 8, 0x0c },   // 7D
		{ &ue::alu_r_r<ALU_EQ, R_H, R_A>, 2, 8, 8, 0x0c },   // 7E
		{ &ue::alu_r_r<ALU_EQ, R_L, R_A>, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_r_r<ALU_ANA, R_A, R_V>, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 89
		{ &ue::alu_r_r<ALU_ANA, R_A, R_B>, 2, 8, 8, 0x0c },   // 8A
		{ &ue::alu_r_r<ALU_ANA, R_A, R_C>, 2, 8, 8, 0x0c },   // 8B
		{ &ue::alu_r_r<ALU_ANA, R_A, R_D>, 2, 8, 8, 0x0c },   // 8C
		{ &ue::alu_r_r<ALU_ANA, R_A, R_E>, 2, 8, 8, 0x0c },   // 8D
		{ &ue::alu_r_r<ALU_ANA, R_A, R_H>, 2, 8, 8, 0x0c },   // 8E
		{ &ue::alu_r_r<ALU_ANA, R_A, R_L>, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_r_r<ALU_XRA, R_A, R_V>, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 91
		{ &ue::alu_r_r<ALU_XRA, R_A, R_B>, 2, 8, 8, 0x0c },   // 92
		{ &ue::alu_r_r<ALU_XRA, R_A, R_C>, 2, 8, 8, 0x0c },   // 93
		{ &ue::alu_r_r<ALU_XRA, R_A, R_D>, 2, 8, 8, 0x0c },   // 94
		{ &ue::alu_r_r<ALU_XRA, R_A, R_E>, 2, 8, 8, 0x0c },   // 95
		{ &ue::alu_r_r<ALU_XRA, R_A, R_H>, 2, 8, 8, 0x0c },   // 96
		{ &ue::alu_r_r<ALU_XRA, R_A, R_L>, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_r_r<ALU_ORA, R_A, R_V>, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 99
		{ &ue::alu_r_r<ALU_ORA, R_A, R_B>, 2, 8, 8, 0x0c },   // 9A
		{ &ue::alu_r_r<ALU_ORA, R_A, R_C>, 2, 8, 8, 0x0c },   // 9B
		{ &ue::alu_r_r<ALU_ORA, R_A, R_D>, 2, 8, 8, 0x0c },   // 9C
		{ &ue::alu_r_r<ALU_ORA, R_A, R_E>, 2, 8, 8, 0x0c },   // 9D
		{ &ue::alu_r_r<ALU_ORA, R_A, R_H>, 2, 8, 8, 0x0c },   // 9E
		{ &ue::alu_r_r<ALU_ORA, R_A, R_L>, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_V>, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // A1
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_B>, 2, 8, 8, 0x0c },   // A2
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_C>, 2, 8, 8, 0x0c },   // A3
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_D>, 2, 8, 8, 0x0c },   // A4
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_E>, 2, 8, 8, 0x0c },   // A5
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_H>, 2, 8, 8, 0x0c },   // A6
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_L>, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_r_r<ALU_GT, R_A, R_V>, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // A9
		{ &ue::alu_r_r<ALU_GT, R_A, R_B>, 2, 8, 8, 0x0c },   // AA
		{ &ue::alu_r_r<ALU_GT, R_A, R_C>, 2, 8, 8, 0x0c },   // AB
		{ &ue::alu_r_r<ALU_GT, R_A, R_D>, 2, 8, 8, 0x0c },   // AC
		{ &ue::alu_r_r<ALU_GT, R_A, R_E>, 2, 8, 8, 0x0c },   // AD
		{ &ue::alu_r_r<ALU_GT, R_A, R_H>, 2, 8, 8, 0x0c },   // AE
		{ &ue::alu_r_r<ALU_GT, R_A, R_L>, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_V>, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // B1
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_B>, 2, 8, 8, 0x0c },   // B2
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_C>, 2, 8, 8, 0x0c },   // B3
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_D>, 2, 8, 8, 0x0c },   // B4
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_E>, 2, 8, 8, 0x0c },   // B5
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_H>, 2, 8, 8, 0x0c },   // B6
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_L>, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_r_r<ALU_LT, R_A, R_V>, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // B9
		{ &ue::alu_r_r<ALU_LT, R_A, R_B>, 2, 8, 8, 0x0c },   // BA
		{ &ue::alu_r_r<ALU_LT, R_A, R_C>, 2, 8, 8, 0x0c },   // BB
		{ &ue::alu_r_r<ALU_LT, R_A, R_D>, 2, 8, 8, 0x0c },   // BC
		{ &ue::alu_r_r<ALU_LT, R_A, R_E>, 2, 8, 8, 0x0c },   // BD
		{ &ue::alu_r_r<ALU_LT, R_A, R_H>, 2, 8, 8, 0x0c },   // BE
		{ &ue::alu_r_r<ALU_LT, R_A, R_L>, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_r_r<ALU_ADD, R_A, R_V>, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // C1
		{ &ue::alu_r_r<ALU_ADD, R_A, R_B>, 2, 8, 8, 0x0c },   // C2
		{ &ue::alu_r_r<ALU_ADD, R_A, R_C>, 2, 8, 8, 0x0c },   // C3
		{ &ue::alu_r_r<ALU_ADD, R_A, R_D>, 2, 8, 8, 0x0c },   // C4
		{ &ue::alu_r_r<ALU_ADD, R_A, R_E>, 2, 8, 8, 0x0c },   // C5
		{ &ue::alu_r_r<ALU_ADD, R_A, R_H>, 2, 8, 8, 0x0c },   // C6
		{ &ue::alu_r_r<ALU_ADD, R_A, R_L>, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_r_r<ALU_ONA, R_A, R_V>, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_r_r<ALU_ONA, R_A, R_A>, 2, 8, 8, 0x0c },   // C9
		{ &ue::alu_r_r<ALU_ONA, R_A, R_B>, 2, 8, 8, 0x0c },   // CA
		{ &ue::alu_r_r<ALU_ONA, R_A, R_C>, 2, 8, 8, 0x0c },   // CB
		{ &ue::alu_r_r<ALU_ONA, R_A, R_D>, 2, 8, 8, 0x0c },   // CC
		{ &ue::alu_r_r<ALU_ONA, R_A, R_E>, 2, 8, 8, 0x0c },   // CD
		{ &ue::alu_r_r<ALU_ONA, R_A, R_H>, 2, 8, 8, 0x0c },   // CE
		{ &ue::alu_r_r<ALU_ONA, R_A, R_L>, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_r_r<ALU_ADC, R_A, R_V>, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // D1
		{ &ue::alu_r_r<ALU_ADC, R_A, R_B>, 2, 8, 8, 0x0c },   // D2
		{ &ue::alu_r_r<ALU_ADC, R_A, R_C>, 2, 8, 8, 0x0c },   // D3
		{ &ue::alu_r_r<ALU_ADC, R_A, R_D>, 2, 8, 8, 0x0c },   // D4
		{ &ue::alu_r_r<ALU_ADC, R_A, R_E>, 2, 8, 8, 0x0c },   // D5
		{ &ue::alu_r_r<ALU_ADC, R_A, R_H>, 2, 8, 8, 0x0c },   // D6
		{ &ue::alu_r_r<ALU_ADC, R_A, R_L>, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_V>, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_A>, 2, 8, 8, 0x0c },   // D9
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_B>, 2, 8, 8, 0x0c },   // DA
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_C>, 2, 8, 8, 0x0c },   // DB
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_D>, 2, 8, 8, 0x0c },   // DC
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_E>, 2, 8, 8, 0x0c },   // DD
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_H>, 2, 8, 8, 0x0c },   // DE
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_L>, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_r_r<ALU_SUB, R_A, R_V>, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // E1
		{ &ue::alu_r_r<ALU_SUB, R_A, R_B>, 2, 8, 8, 0x0c },   // E2
		{ &ue::alu_r_r<ALU_SUB, R_A, R_C>, 2, 8, 8, 0x0c },   // E3
		{ &ue::alu_r_r<ALU_SUB, R_A, R_D>, 2, 8, 8, 0x0c },   // E4
		{ &ue::alu_r_r<ALU_SUB, R_A, R_E>, 2, 8, 8, 0x0c },   // E5
		{ &ue::alu_r_r<ALU_SUB, R_A, R_H>, 2, 8, 8, 0x0c },   // E6
		{ &ue::alu_r_r<ALU_SUB, R_A, R_L>, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_r_r<ALU_NE, R_A, R_V>, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // E9
		{ &ue::alu_r_r<ALU_NE, R_A, R_B>, 2, 8, 8, 0x0c },   // EA
		{ &ue::alu_r_r<ALU_NE, R_A, R_C>, 2, 8, 8, 0x0c },   // EB
		{ &ue::alu_r_r<ALU_NE, R_A, R_D>, 2, 8, 8, 0x0c },   // EC
		{ &ue::alu_r_r<ALU_NE, R_A, R_E>, 2, 8, 8, 0x0c },   // ED
		{ &ue::alu_r_r<ALU_NE, R_A, R_H>, 2, 8, 8, 0x0c },   // EE
		{ &ue::alu_r_r<ALU_NE, R_A, R_L>, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_r_r<ALU_SBB, R_A, R_V>, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // F1
		{ &ue::alu_r_r<ALU_SBB, R_A, R_B>, 2, 8, 8, 0x0c },   // F2
		{ &ue::alu_r_r<ALU_SBB, R_A, R_C>, 2, 8, 8, 0x0c },   // F3
		{ &ue::alu_r_r<ALU_SBB, R_A, R_D>, 2, 8, 8, 0x0c },   // F4
		{ &ue::alu_r_r<ALU_SBB, R_A, R_E>, 2, 8, 8, 0x0c },   // F5
		{ &ue::alu_r_r<ALU_SBB, R_A, R_H>, 2, 8, 8, 0x0c },   // F6
		{ &ue::alu_r_r<ALU_SBB, R_A, R_L>, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_r_r<ALU_EQ, R_A, R_V>, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // F9
		{ &ue::alu_r_r<ALU_EQ, R_A, R_B>, 2, 8, 8, 0x0c },   // FA
		{ &ue::alu_r_r<ALU_EQ, R_A, R_C>, 2, 8, 8, 0x0c },   // FB
		{ &ue::alu_r_r<ALU_EQ, R_A, R_D>, 2, 8, 8, 0x0c },   // FC
		{ &ue::alu_r_r<ALU_EQ, R_A, R_E>, 2, 8, 8, 0x0c },   // FD
		{ &ue::alu_r_r<ALU_EQ, R_A, R_H>, 2, 8, 8, 0x0c },   // FE
		{ &ue::alu_r_r<ALU_EQ, R_A, R_L>, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 64
		{ &ue::mvi_sr<S_PA>, 3, 14, 11, 0x0c },   // 00
		{ &ue::mvi_sr<S_PB>, 3, 14, 11, 0x0c },   // 01
		{ &ue::mvi_sr<S_PC>, 3, 14, 11, 0x0c },   // 02
		{ &ue::mvi_sr<S_PD>, 3, 14, 11, 0x0c },   // 03
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 04
		{ &ue::mvi_sr<S_PF>, 3, 14, 11, 0x0c },   // 05
		{ &ue::mvi_sr<S_MKH>, 3, 14, 11, 0x0c },   // 06
		{ &ue::mvi_sr<S_MKL>, 3, 14, 11, 0x0c },   // 07
		{ &ue::alu_sr_imm<ALU_ANA, S_PA>, 3, 20, 11, 0x0c },   // 08
		{ &ue::alu_sr_imm<ALU_ANA, S_PB>, 3, 20, 11, 0x0c },   // 09
		{ &ue::alu_sr_imm<ALU_ANA, S_PC>, 3, 20, 11, 0x0c },   // 0A
		{ &ue::alu_sr_imm<ALU_ANA, S_PD>, 3, 20, 11, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 0C
		{ &ue::alu_sr_imm<ALU_ANA, S_PF>, 3, 20, 11, 0x0c },   // 0D
		{ &ue::alu_sr_imm<ALU_ANA, S_MKH>, 3, 20, 11, 0x0c },   // 0E
		{ &ue::alu_sr_imm<ALU_ANA, S_MKL>, 3, 20, 11, 0x0c },   // 0F
		{ &ue::alu_sr_imm<ALU_XRA, S_PA>, 3, 20, 11, 0x0c },   // 10
		{ &ue::alu_sr_imm<ALU_XRA, S_PB>, 3, 20, 11, 0x0c },   // 11
		{ &ue::alu_sr_imm<ALU_XRA, S_PC>, 3, 20, 11, 0x0c },   // 12
		{ &ue::alu_sr_imm<ALU_XRA, S_PD>, 3, 20, 11, 0x0c },   // 13
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 14
		{ &ue::alu_sr_imm<ALU_XRA, S_PF>, 3, 20, 11, 0x0c },   // 15
		{ &ue::alu_sr_imm<ALU_XRA, S_MKH>, 3, 20, 11, 0x0c },   // 16
		{ &ue::alu_sr_imm<ALU_XRA, S_MKL>, 3, 20, 11, 0x0c },   // 17
		{ &ue::alu_sr_imm<ALU_ORA, S_PA>, 3, 20, 11, 0x0c },   // 18
		{ &ue::alu_sr_imm<ALU_ORA, S_PB>, 3, 20, 11, 0x0c },   // 19
		{ &ue::alu_sr_imm<ALU_ORA, S_PC>, 3, 20, 11, 0x0c },   // 1A
		{ &ue::alu_sr_imm<ALU_ORA, S_PD>, 3, 20, 11, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 1C
		{ &ue::alu_sr_imm<ALU_ORA, S_PF>, 3, 20, 11, 0x0c },   // 1D
		{ &ue::alu_sr_imm<ALU_ORA, S_MKH>, 3, 20, 11, 0x0c },   // 1E
		{ &ue::alu_sr_imm<ALU_ORA, S_MKL>, 3, 20, 11, 0x0c },   // 1F
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PA>, 3, 20, 11, 0x0c },   // 20
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PB>, 3, 20, 11, 0x0c },   // 21
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PC>, 3, 20, 11, 0x0c },   // 22
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PD>, 3, 20, 11, 0x0c },   // 23
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 24
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PF>, 3, 20, 11, 0x0c },   // 25
		{ &ue::alu_sr_imm<ALU_ADDNC, S_MKH>, 3, 20, 11, 0x0c },   // 26
		{ &ue::alu_sr_imm<ALU_ADDNC, S_MKL>, 3, 20, 11, 0x0c },   // 27
		{ &ue::alu_sr_imm<ALU_GT, S_PA>, 3, 14, 11, 0x0c },   // 28
		{ &ue::alu_sr_imm<ALU_GT, S_PB>, 3, 14, 11, 0x0c },   // 29
		{ &ue::alu_sr_imm<ALU_GT, S_PC>, 3, 14, 11, 0x0c },   // 2A
		{ &ue::alu_sr_imm<ALU_GT, S_PD>, 3, 14, 11, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 2C
		{ &ue::alu_sr_imm<ALU_GT, S_PF>, 3, 14, 11, 0x0c },   // 2D
		{ &ue::alu_sr_imm<ALU_GT, S_MKH>, 3, 14, 11, 0x0c },   // 2E
		{ &ue::alu_sr_imm<ALU_GT, S_MKL>, 3, 14, 11, 0x0c },   // 2F
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PA>, 3, 20, 11, 0x0c },   // 30
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PB>, 3, 20, 11, 0x0c },   // 31
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PC>, 3, 20, 11, 0x0c },   // 32
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PD>, 3, 20, 11, 0x0c },   // 33
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 34
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PF>, 3, 20, 11, 0x0c },   // 35
		{ &ue::alu_sr_imm<ALU_SUBNB, S_MKH>, 3, 20, 11, 0x0c },   // 36
		{ &ue::alu_sr_imm<ALU_SUBNB, S_MKL>, 3, 20, 11, 0x0c },   // 37
		{ &ue::alu_sr_imm<ALU_LT, S_PA>, 3, 14, 11, 0x0c },   // 38
		{ &ue::alu_sr_imm<ALU_LT, S_PB>, 3, 14, 11, 0x0c },   // 39
		{ &ue::alu_sr_imm<ALU_LT, S_PC>, 3, 14, 11, 0x0c },   // 3A
		{ &ue::alu_sr_imm<ALU_LT, S_PD>, 3, 14, 11, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 3C
		{ &ue::alu_sr_imm<ALU_LT, S_PF>, 3, 14, 11, 0x0c },   // 3D
		{ &ue::alu_sr_imm<ALU_LT, S_MKH>, 3, 14, 11, 0x0c },   // 3E
		{ &ue::alu_sr_imm<ALU_LT, S_MKL>, 3, 14, 11, 0x0c },   // 3F
		{ &ue::alu_sr_imm<ALU_ADD, S_PA>, 3, 20, 11, 0x0c },   // 40
		{ &ue::alu_sr_imm<ALU_ADD, S_PB>, 3, 20, 11, 0x0c },   // 41
		{ &ue::alu_sr_imm<ALU_ADD, S_PC>, 3, 20, 11, 0x0c },   // 42
		{ &ue::alu_sr_imm<ALU_ADD, S_PD>, 3, 20, 11, 0x0c },   // 43
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 44
		{ &ue::alu_sr_imm<ALU_ADD, S_PF>, 3, 20, 11, 0x0c },   // 45
		{ &ue::alu_sr_imm<ALU_ADD, S_MKH>, 3, 20, 11, 0x0c },   // 46
		{ &ue::alu_sr_imm<ALU_ADD, S_MKL>, 3, 20, 11, 0x0c },   // 47
		{ &ue::alu_sr_imm<ALU_ONI, S_PA>, 3, 14, 11, 0x0c },   // 48
		{ &ue::alu_sr_imm<ALU_ONI, S_PB>, 3, 14, 11, 0x0c },   // 49
		{ &ue::alu_sr_imm<ALU_ONI, S_PC>, 3, 14, 11, 0x0c },   // 4A
		{ &ue::alu_sr_imm<ALU_ONI, S_PD>, 3, 14, 11, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 4C
		{ &ue::alu_sr_imm<ALU_ONI, S_PF>, 3, 14, 11, 0x0c },   // 4D
		{ &ue::alu_sr_imm<ALU_ONI, S_MKH>, 3, 14, 11, 0x0c },   // 4E
		{ &ue::alu_sr_imm<ALU_ONI, S_MKL>, 3, 14, 11, 0x0c },   // 4F
		{ &ue::alu_sr_imm<ALU_ADC, S_PA>, 3, 20, 11, 0x0c },   // 50
		{ &ue::alu_sr_imm<ALU_ADC, S_PB>, 3, 20, 11, 0x0c },   // 51
		{ &ue::alu_sr_imm<ALU_ADC, S_PC>, 3, 20, 11, 0x0c },   // 52
		{ &ue::alu_sr_imm<ALU_ADC, S_PD>, 3, 20, 11, 0x0c },   // 53
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 54
		{ &ue::alu_sr_imm<ALU_ADC, S_PF>, 3, 20, 11, 0x0c },   // 55
		{ &ue::alu_sr_imm<ALU_ADC, S_MKH>, 3, 20, 11, 0x0c },   // 56
		{ &ue::alu_sr_imm<ALU_ADC, S_MKL>, 3, 20, 11, 0x0c },   // 57
		{ &ue::alu_sr_imm<ALU_OFFI, S_PA>, 3, 14, 11, 0x0c },   // 58
		{ &ue::alu_sr_imm<ALU_OFFI, S_PB>, 3, 14, 11, 0x0c },   // 59
		{ &ue::alu_sr_imm<ALU_OFFI, S_PC>, 3, 14, 11, 0x0c },   // 5A
		{ &ue::alu_sr_imm<ALU_OFFI, S_PD>, 3, 14, 11, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 5C
		{ &ue::alu_sr_imm<ALU_OFFI, S_PF>, 3, 14, 11, 0x0c },   // 5D
		{ &ue::alu_sr_imm<ALU_OFFI, S_MKH>, 3, 14, 11, 0x0c },   // 5E
		{ &ue::alu_sr_imm<ALU_OFFI, S_MKL>, 3, 14, 11, 0x0c },   // 5F
		{ &ue::alu_sr_imm<ALU_SUB, S_PA>, 3, 20, 11, 0x0c },   // 60
		{ &ue::alu_sr_imm<ALU_SUB, S_PB>, 3, 20, 11, 0x0c },   // 61
		{ &ue::alu_sr_imm<ALU_SUB, S_PC>, 3, 20, 11, 0x0c },   // 62
		{ &ue::alu_sr_imm<ALU_SUB, S_PD>, 3, 20, 11, 0x0c },   // 63
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 64
		{ &ue::alu_sr_imm<ALU_SUB, S_PF>, 3, 20, 11, 0x0c },   // 65
		{ &ue::alu_sr_imm<ALU_SUB, S_MKH>, 3, 20, 11, 0x0c },   // 66
		{ &ue::alu_sr_imm<ALU_SUB, S_MKL>, 3, 20, 11, 0x0c },   // 67
		{ &ue::alu_sr_imm<ALU_NE, S_PA>, 3, 14, 11, 0x0c },   // 68
		{ &ue::alu_sr_imm<ALU_NE, S_PB>, 3, 14, 11, 0x0c },   // 69
		{ &ue::alu_sr_imm<ALU_NE, S_PC>, 3, 14, 11, 0x0c },   // 6A
		{ &ue::alu_sr_imm<ALU_NE, S_PD>, 3, 14, 11, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 6C
		{ &ue::alu_sr_imm<ALU_NE, S_PF>, 3, 14, 11, 0x0c },   // 6D
		{ &ue::alu_sr_imm<ALU_NE, S_MKH>, 3, 14, 11, 0x0c },   // 6E
		{ &ue::alu_sr_imm<ALU_NE, S_MKL>, 3, 14, 11, 0x0c },   // 6F
		{ &ue::alu_sr_imm<ALU_SBB, S_PA>, 3, 20, 11, 0x0c },   // 70
		{ &ue::alu_sr_imm<ALU_SBB, S_PB>, 3, 20, 11, 0x0c },   // 71
		{ &ue::alu_sr_imm<ALU_SBB, S_PC>, 3, 20, 11, 0x0c },   // 72
		{ &ue::alu_sr_imm<ALU_SBB, S_PD>, 3, 20, 11, 0x0c },   // 73
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 74
		{ &ue::alu_sr_imm<ALU_SBB, S_PF>, 3, 20, 11, 0x0c },   // 75
		{ &ue::alu_sr_imm<ALU_SBB, S_MKH>, 3, 20, 11, 0x0c },   // 76
		{ &ue::alu_sr_imm<ALU_SBB, S_MKL>, 3, 20, 11, 0x0c },   // 77
		{ &ue::alu_sr_imm<ALU_EQ, S_PA>, 3, 14, 11, 0x0c },   // 78
		{ &ue::alu_sr_imm<ALU_EQ, S_PB>, 3, 14, 11, 0x0c },   // 79
		{ &ue::alu_sr_imm<ALU_EQ, S_PC>, 3, 14, 11, 0x0c },   // 7A
		{ &ue::alu_sr_imm<ALU_EQ, S_PD>, 3, 14, 11, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 7C
		{ &ue::alu_sr_imm<ALU_EQ, S_PF>, 3, 14, 11, 0x0c },   // 7D
		{ &ue::alu_sr_imm<ALU_EQ, S_MKH>, 3, 14, 11, 0x0c },   // 7E
		{ &ue::alu_sr_imm<ALU_EQ, S_MKL>, 3, 14, 11, 0x0c },   // 7F
		{ &ue::mvi_sr<S_ANM>, 3, 14, 11, 0x0c },   // 80
		{ &ue::mvi_sr<S_SMH>, 3, 14, 11, 0x0c },   // 81
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 82
		{ &ue::mvi_sr<S_EOM>, 3, 14, 11, 0x0c },   // 83
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 84
		{ &ue::mvi_sr<S_TMM>, 3, 14, 11, 0x0c },   // 85
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 86
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 87
		{ &ue::alu_sr_imm<ALU_ANA, S_ANM>, 3, 20, 11, 0x0c },   // 88
		{ &ue::alu_sr_imm<ALU_ANA, S_SMH>, 3, 20, 11, 0x0c },   // 89
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 8A
		{ &ue::alu_sr_imm<ALU_ANA, S_EOM>, 3, 20, 11, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 8C
		{ &ue::alu_sr_imm<ALU_ANA, S_TMM>, 3, 20, 11, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 8F
		{ &ue::alu_sr_imm<ALU_XRA, S_ANM>, 3, 20, 11, 0x0c },   // 90
		{ &ue::alu_sr_imm<ALU_XRA, S_SMH>, 3, 20, 11, 0x0c },   // 91
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 92
		{ &ue::alu_sr_imm<ALU_XRA, S_EOM>, 3, 20, 11, 0x0c },   // 93
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 94
		{ &ue::alu_sr_imm<ALU_XRA, S_TMM>, 3, 20, 11, 0x0c },   // 95
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 96
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 97
		{ &ue::alu_sr_imm<ALU_ORA, S_ANM>, 3, 20, 11, 0x0c },   // 98
		{ &ue::alu_sr_imm<ALU_ORA, S_SMH>, 3, 20, 11, 0x0c },   // 99
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 9A
		{ &ue::alu_sr_imm<ALU_ORA, S_EOM>, 3, 20, 11, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 9C
		{ &ue::alu_sr_imm<ALU_ORA, S_TMM>, 3, 20, 11, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // 9F
		{ &ue::alu_sr_imm<ALU_ADDNC, S_ANM>, 3, 20, 11, 0x0c },   // A0
		{ &ue::alu_sr_imm<ALU_ADDNC, S_SMH>, 3, 20, 11, 0x0c },   // A1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // A2
		{ &ue::alu_sr_imm<ALU_ADDNC, S_EOM>, 3, 20, 11, 0x0c },   // A3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // A4
		{ &ue::alu_sr_imm<ALU_ADDNC, S_TMM>, 3, 20, 11, 0x0c },   // A5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // A6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // A7
		{ &ue::alu_sr_imm<ALU_GT, S_ANM>, 3, 14, 11, 0x0c },   // A8
		{ &ue::alu_sr_imm<ALU_GT, S_SMH>, 3, 14, 11, 0x0c },   // A9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // AA
		{ &ue::alu_sr_imm<ALU_GT, S_EOM>, 3, 14, 11, 0x0c },   // AB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // AC
		{ &ue::alu_sr_imm<ALU_GT, S_TMM>, 3, 14, 11, 0x0c },   // AD
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // AE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // AF
		{ &ue::alu_sr_imm<ALU_SUBNB, S_ANM>, 3, 20, 11, 0x0c },   // B0
		{ &ue::alu_sr_imm<ALU_SUBNB, S_SMH>, 3, 20, 11, 0x0c },   // B1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // B2
		{ &ue::alu_sr_imm<ALU_SUBNB, S_EOM>, 3, 20, 11, 0x0c },   // B3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // B4
		{ &ue::alu_sr_imm<ALU_SUBNB, S_TMM>, 3, 20, 11, 0x0c },   // B5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // B6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // B7
		{ &ue::alu_sr_imm<ALU_LT, S_ANM>, 3, 14, 11, 0x0c },   // B8
		{ &ue::alu_sr_imm<ALU_LT, S_SMH>, 3, 14, 11, 0x0c },   // B9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // BA
		{ &ue::alu_sr_imm<ALU_LT, S_EOM>, 3, 14, 11, 0x0c },   // BB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // BC
		{ &ue::alu_sr_imm<ALU_LT, S_TMM>, 3, 14, 11, 0x0c },   // BD
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // BE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // BF
		{ &ue::alu_sr_imm<ALU_ADD, S_ANM>, 3, 20, 11, 0x0c },   // C0
		{ &ue::alu_sr_imm<ALU_ADD, S_SMH>, 3, 20, 11, 0x0c },   // C1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // C2
		{ &ue::alu_sr_imm<ALU_ADD, S_EOM>, 3, 20, 11, 0x0c },   // C3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // C4
		{ &ue::alu_sr_imm<ALU_ADD, S_TMM>, 3, 20, 11, 0x0c },   // C5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // C6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // C7
		{ &ue::alu_sr_imm<ALU_ONI, S_ANM>, 3, 14, 11, 0x0c },   // C8
		{ &ue::alu_sr_imm<ALU_ONI, S_SMH>, 3, 14, 11, 0x0c },   // C9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // CA
		{ &ue::alu_sr_imm<ALU_ONI, S_EOM>, 3, 14, 11, 0x0c },   // CB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // CC
		{ &ue::alu_sr_imm<ALU_ONI, S_TMM>, 3, 14, 11, 0x0c },   // CD
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // CE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // CF
		{ &ue::alu_sr_imm<ALU_ADC, S_ANM>, 3, 20, 11, 0x0c },   // D0
		{ &ue::alu_sr_imm<ALU_ADC, S_SMH>, 3, 20, 11, 0x0c },   // D1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // D2
		{ &ue::alu_sr_imm<ALU_ADC, S_EOM>, 3, 20, 11, 0x0c },   // D3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // D4
		{ &ue::alu_sr_imm<ALU_ADC, S_TMM>, 3, 20, 11, 0x0c },   // D5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // D6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // D7
		{ &ue::alu_sr_imm<ALU_OFFI, S_ANM>, 3, 14, 11, 0x0c },   // D8
		{ &ue::alu_sr_imm<ALU_OFFI, S_SMH>, 3, 14, 11, 0x0c },   // D9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // DA
		{ &ue::alu_sr_imm<ALU_OFFI, S_EOM>, 3, 14, 11, 0x0c },   // DB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // DC
		{ &ue::alu_sr_imm<ALU_OFFI, S_TMM>, 3, 14, 11, 0x0c },   // DD
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // DE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // DF
		{ &ue::alu_sr_imm<ALU_SUB, S_ANM>, 3, 20, 11, 0x0c },   // E0
		{ &ue::alu_sr_imm<ALU_SUB, S_SMH>, 3, 20, 11, 0x0c },   // E1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // E2
		{ &ue::alu_sr_imm<ALU_SUB, S_EOM>, 3, 20, 11, 0x0c },   // E3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // E4
		{ &ue::alu_sr_imm<ALU_SUB, S_TMM>, 3, 20, 11, 0x0c },   // E5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // E6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // E7
		{ &ue::alu_sr_imm<ALU_NE, S_ANM>, 3, 14, 11, 0x0c },   // E8
		{ &ue::alu_sr_imm<ALU_NE, S_SMH>, 3, 14, 11, 0x0c },   // E9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // EA
		{ &ue::alu_sr_imm<ALU_NE, S_EOM>, 3, 14, 11, 0x0c },   // EB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // EC
		{ &ue::alu_sr_imm<ALU_NE, S_TMM>, 3, 14, 11, 0x0c },   // ED
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // EE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // EF
		{ &ue::alu_sr_imm<ALU_SBB, S_ANM>, 3, 20, 11, 0x0c },   // F0
		{ &ue::alu_sr_imm<ALU_SBB, S_SMH>, 3, 20, 11, 0x0c },   // F1
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // F2
		{ &ue::alu_sr_imm<ALU_SBB, S_EOM>, 3, 20, 11, 0x0c },   // F3
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // F4
		{ &ue::alu_sr_imm<ALU_SBB, S_TMM>, 3, 20, 11, 0x0c },   // F5
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // F6
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // F7
		{ &ue::alu_sr_imm<ALU_EQ, S_ANM>, 3, 14, 11, 0x0c },   // F8
		{ &ue::alu_sr_imm<ALU_EQ, S_SMH>, 3, 14, 11, 0x0c },   // F9
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // FA
		{ &ue::alu_sr_imm<ALU_EQ, S_EOM>, 3, 14, 11, 0x0c },   // FB
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // FC
		{ &ue::alu_sr_imm<ALU_EQ, S_TMM>, 3, 14, 11, 0x0c },   // FD
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // FE
		{ &ue::illegal_opcode2, 3, 11, 11, 0x0c },   // FF
	},
	{   // prefix 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::spair<P_SP>, 4, 20, 14, 0x0c },   // 0E
		{ &ue::lpair<P_SP>, 4, 20, 14, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::spair<P_BC>, 4, 20, 14, 0x0c },   // 1E
		{ &ue::lpair<P_BC>, 4, 20, 14, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::spair<P_DE>, 4, 20, 14, 0x0c },   // 2E
		{ &ue::lpair<P_DE>, 4, 20, 14, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::spair<P_HL>, 4, 20, 14, 0x0c },   // 3E
		{ &ue::lpair<P_HL>, 4, 20, 14, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::ea_r<true, R_A>, 2, 11, 8, 0x0c },   // 41
		{ &ue::ea_r<true, R_B>, 2, 11, 8, 0x0c },   // 42
		{ &ue::ea_r<true, R_C>, 2, 11, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::ea_r<false, R_A>, 2, 11, 8, 0x0c },   // 61
		{ &ue::ea_r<false, R_B>, 2, 11, 8, 0x0c },   // 62
		{ &ue::ea_r<false, R_C>, 2, 11, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::mov_r_mem<R_V>, 4, 17, 14, 0x0c },   // 68
		{ &ue::mov_r_mem<R_A>, 4, 17, 14, 0x0c },   // 69
		{ &ue::mov_r_mem<R_B>, 4, 17, 14, 0x0c },   // 6A
		{ &ue::mov_r_mem<R_C>, 4, 17, 14, 0x0c },   // 6B
		{ &ue::mov_r_mem<R_D>, 4, 17, 14, 0x0c },   // 6C
		{ &ue::mov_r_mem<R_E>, 4, 17, 14, 0x0c },   // 6D
		{ &ue::mov_r_mem<R_H>, 4, 17, 14, 0x0c },   // 6E
		{ &ue::mov_r_mem<R_L>, 4, 17, 14, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::mov_mem_r<R_V>, 4, 17, 14, 0x0c },   // 78
		{ &ue::mov_mem_r<R_A>, 4, 17, 14, 0x0c },   // 79
		{ &ue::mov_mem_r<R_B>, 4, 17, 14, 0x0c },   // 7A
		{ &ue::mov_mem_r<R_C>, 4, 17, 14, 0x0c },   // 7B
		{ &ue::mov_mem_r<R_D>, 4, 17, 14, 0x0c },   // 7C
		{ &ue::mov_mem_r<R_E>, 4, 17, 14, 0x0c },   // 7D
		{ &ue::mov_mem_r<R_H>, 4, 17, 14, 0x0c },   // 7E
		{ &ue::mov_mem_r<R_L>, 4, 17, 14, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_x<ALU_ANA, M_BC>, 2, 11, 8, 0x0c },   // 89
		{ &ue::alu_x<ALU_ANA, M_DE>, 2, 11, 8, 0x0c },   // 8A
		{ &ue::alu_x<ALU_ANA, M_HL>, 2, 11, 8, 0x0c },   // 8B
		{ &ue::alu_x<ALU_ANA, M_DE_INC>, 2, 11, 8, 0x0c },   // 8C
		{ &ue::alu_x<ALU_ANA, M_HL_INC>, 2, 11, 8, 0x0c },   // 8D
		{ &ue::alu_x<ALU_ANA, M_DE_DEC>, 2, 11, 8, 0x0c },   // 8E
		{ &ue::alu_x<ALU_ANA, M_HL_DEC>, 2, 11, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_x<ALU_XRA, M_BC>, 2, 11, 8, 0x0c },   // 91
		{ &ue::alu_x<ALU_XRA, M_DE>, 2, 11, 8, 0x0c },   // 92
		{ &ue::alu_x<ALU_XRA, M_HL>, 2, 11, 8, 0x0c },   // 93
		{ &ue::alu_x<ALU_XRA, M_DE_INC>, 2, 11, 8, 0x0c },   // 94
		{ &ue::alu_x<ALU_XRA, M_HL_INC>, 2, 11, 8, 0x0c },   // 95
		{ &ue::alu_x<ALU_XRA, M_DE_DEC>, 2, 11, 8, 0x0c },   // 96
		{ &ue::alu_x<ALU_XRA, M_HL_DEC>, 2, 11, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_x<ALU_ORA, M_BC>, 2, 11, 8, 0x0c },   // 99
		{ &ue::alu_x<ALU_ORA, M_DE>, 2, 11, 8, 0x0c },   // 9A
		{ &ue::alu_x<ALU_ORA, M_HL>, 2, 11, 8, 0x0c },   // 9B
		{ &ue::alu_x<ALU_ORA, M_DE_INC>, 2, 11, 8, 0x0c },   // 9C
		{ &ue::alu_x<ALU_ORA, M_HL_INC>, 2, 11, 8, 0x0c },   // 9D
		{ &ue::alu_x<ALU_ORA, M_DE_DEC>, 2, 11, 8, 0x0c },   // 9E
		{ &ue::alu_x<ALU_ORA, M_HL_DEC>, 2, 11, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_x<ALU_ADDNC, M_BC>, 2, 11, 8, 0x0c },   // A1
		{ &ue::alu_x<ALU_ADDNC, M_DE>, 2, 11, 8, 0x0c },   // A2
		{ &ue::alu_x<ALU_ADDNC, M_HL>, 2, 11, 8, 0x0c },   // A3
		{ &ue::alu_x<ALU_ADDNC, M_DE_INC>, 2, 11, 8, 0x0c },   // A4
		{ &ue::alu_x<ALU_ADDNC, M_HL_INC>, 2, 11, 8, 0x0c },   // A5
		{ &ue::alu_x<ALU_ADDNC, M_DE_DEC>, 2, 11, 8, 0x0c },   // A6
		{ &ue::alu_x<ALU_ADDNC, M_HL_DEC>, 2, 11, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_x<ALU_GT, M_BC>, 2, 11, 8, 0x0c },   // A9
		{ &ue::alu_x<ALU_GT, M_DE>, 2, 11, 8, 0x0c },   // AA
		{ &ue::alu_x<ALU_GT, M_HL>, 2, 11, 8, 0x0c },   // AB
		{ &ue::alu_x<ALU_GT, M_DE_INC>, 2, 11, 8, 0x0c },   // AC
		{ &ue::alu_x<ALU_GT, M_HL_INC>, 2, 11, 8, 0x0c },   // AD
		{ &ue::alu_x<ALU_GT, M_DE_DEC>, 2, 11, 8, 0x0c },   // AE
		{ &ue::alu_x<ALU_GT, M_HL_DEC>, 2, 11, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_x<ALU_SUBNB, M_BC>, 2, 11, 8, 0x0c },   // B1
		{ &ue::alu_x<ALU_SUBNB, M_DE>, 2, 11, 8, 0x0c },   // B2
		{ &ue::alu_x<ALU_SUBNB, M_HL>, 2, 11, 8, 0x0c },   // B3
		{ &ue::alu_x<ALU_SUBNB, M_DE_INC>, 2, 11, 8, 0x0c },   // B4
		{ &ue::alu_x<ALU_SUBNB, M_HL_INC>, 2, 11, 8, 0x0c },   // B5
		{ &ue::alu_x<ALU_SUBNB, M_DE_DEC>, 2, 11, 8, 0x0c },   // B6
		{ &ue::alu_x<ALU_SUBNB, M_HL_DEC>, 2, 11, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_x<ALU_LT, M_BC>, 2, 11, 8, 0x0c },   // B9
		{ &ue::alu_x<ALU_LT, M_DE>, 2, 11, 8, 0x0c },   // BA
		{ &ue::alu_x<ALU_LT, M_HL>, 2, 11, 8, 0x0c },   // BB
		{ &ue::alu_x<ALU_LT, M_DE_INC>, 2, 11, 8, 0x0c },   // BC
		{ &ue::alu_x<ALU_LT, M_HL_INC>, 2, 11, 8, 0x0c },   // BD
		{ &ue::alu_x<ALU_LT, M_DE_DEC>, 2, 11, 8, 0x0c },   // BE
		{ &ue::alu_x<ALU_LT, M_HL_DEC>, 2, 11, 8, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_x<ALU_ADD, M_BC>, 2, 11, 8, 0x0c },   // C1
		{ &ue::alu_x<ALU_ADD, M_DE>, 2, 11, 8, 0x0c },   // C2
		{ &ue::alu_x<ALU_ADD, M_HL>, 2, 11, 8, 0x0c },   // C3
		{ &ue::alu_x<ALU_ADD, M_DE_INC>, 2, 11, 8, 0x0c },   // C4
		{ &ue::alu_x<ALU_ADD, M_HL_INC>, 2, 11, 8, 0x0c },   // C5
		{ &ue::alu_x<ALU_ADD, M_DE_DEC>, 2, 11, 8, 0x0c },   // C6
		{ &ue::alu_x<ALU_ADD, M_HL_DEC>, 2, 11, 8, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_x<ALU_ONA, M_BC>, 2, 11, 8, 0x0c },   // C9
		{ &ue::alu_x<ALU_ONA, M_DE>, 2, 11, 8, 0x0c },   // CA
		{ &ue::alu_x<ALU_ONA, M_HL>, 2, 11, 8, 0x0c },   // CB
		{ &ue::alu_x<ALU_ONA, M_DE_INC>, 2, 11, 8, 0x0c },   // CC
		{ &ue::alu_x<ALU_ONA, M_HL_INC>, 2, 11, 8, 0x0c },   // CD
		{ &ue::alu_x<ALU_ONA, M_DE_DEC>, 2, 11, 8, 0x0c },   // CE
		{ &ue::alu_x<ALU_ONA, M_HL_DEC>, 2, 11, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_x<ALU_ADCX, M_BC>, 2, 11, 8, 0x0c },   // D1
		{ &ue::alu_x<ALU_ADCX, M_DE>, 2, 11, 8, 0x0c },   // D2
		{ &ue::alu_x<ALU_ADCX, M_HL>, 2, 11, 8, 0x0c },   // D3
		{ &ue::alu_x<ALU_ADCX, M_DE_INC>, 2, 11, 8, 0x0c },   // D4
		{ &ue::alu_x<ALU_ADCX, M_HL_INC>, 2, 11, 8, 0x0c },   // D5
		{ &ue::alu_x<ALU_ADCX, M_DE_DEC>, 2, 11, 8, 0x0c },   // D6
		{ &ue::alu_x<ALU_ADCX, M_HL_DEC>, 2, 11, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_x<ALU_OFFA, M_BC>, 2, 11, 8, 0x0c },   // D9
		{ &ue::alu_x<ALU_OFFA, M_DE>, 2, 11, 8, 0x0c },   // DA
		{ &ue::alu_x<ALU_OFFA, M_HL>, 2, 11, 8, 0x0c },   // DB
		{ &ue::alu_x<ALU_OFFA, M_DE_INC>, 2, 11, 8, 0x0c },   // DC
		{ &ue::alu_x<ALU_OFFA, M_HL_INC>, 2, 11, 8, 0x0c },   // DD
		{ &ue::alu_x<ALU_OFFA, M_DE_DEC>, 2, 11, 8, 0x0c },   // DE
		{ &ue::alu_x<ALU_OFFA, M_HL_DEC>, 2, 11, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_x<ALU_SUB, M_BC>, 2, 11, 8, 0x0c },   // E1
		{ &ue::alu_x<ALU_SUB, M_DE>, 2, 11, 8, 0x0c },   // E2
		{ &ue::alu_x<ALU_SUB, M_HL>, 2, 11, 8, 0x0c },   // E3
		{ &ue::alu_x<ALU_SUB, M_DE_INC>, 2, 11, 8, 0x0c },   // E4
		{ &ue::alu_x<ALU_SUB, M_HL_INC>, 2, 11, 8, 0x0c },   // E5
		{ &ue::alu_x<ALU_SUB, M_DE_DEC>, 2, 11, 8, 0x0c },   // E6
		{ &ue::alu_x<ALU_SUB, M_HL_DEC>, 2, 11, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_x<ALU_NE, M_BC>, 2, 11, 8, 0x0c },   // E9
		{ &ue::alu_x<ALU_NE, M_DE>, 2, 11, 8, 0x0c },   // EA
		{ &ue::alu_x<ALU_NE, M_HL>, 2, 11, 8, 0x0c },   // EB
		{ &ue::alu_x<ALU_NE, M_DE_INC>, 2, 11, 8, 0x0c },   // EC
		{ &ue::alu_x<ALU_NE, M_HL_INC>, 2, 11, 8, 0x0c },   // ED
		{ &ue::alu_x<ALU_NE, M_DE_DEC>, 2, 11, 8, 0x0c },   // EE
		{ &ue::alu_x<ALU_NE, M_HL_DEC>, 2, 11, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_x<ALU_SBB, M_BC>, 2, 11, 8, 0x0c },   // F1
		{ &ue::alu_x<ALU_SBB, M_DE>, 2, 11, 8, 0x0c },   // F2
		{ &ue::alu_x<ALU_SBB, M_HL>, 2, 11, 8, 0x0c },   // F3
		{ &ue::alu_x<ALU_SBB, M_DE_INC>, 2, 11, 8, 0x0c },   // F4
		{ &ue::alu_x<ALU_SBB, M_HL_INC>, 2, 11, 8, 0x0c },   // F5
		{ &ue::alu_x<ALU_SBB, M_DE_DEC>, 2, 11, 8, 0x0c },   // F6
		{ &ue::alu_x<ALU_SBB, M_HL_DEC>, 2, 11, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_x<ALU_EQ, M_BC>, 2, 11, 8, 0x0c },   // F9
		{ &ue::alu_x<ALU_EQ, M_DE>, 2, 11, 8, 0x0c },   // FA
		{ &ue::alu_x<ALU_EQ, M_HL>, 2, 11, 8, 0x0c },   // FB
		{ &ue::alu_x<ALU_EQ, M_DE_INC>, 2, 11, 8, 0x0c },   // FC
		{ &ue::alu_x<ALU_EQ, M_HL_INC>, 2, 11, 8, 0x0c },   // FD
		{ &ue::alu_x<ALU_EQ, M_DE_DEC>, 2, 11, 8, 0x0c },   // FE
		{ &ue::alu_x<ALU_EQ, M_HL_DEC>, 2, 11, 8, 0x0c },   // FF
	},
	{   // prefix 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::alu_r_imm<ALU_ANA, R_V>, 3, 11, 11, 0x0c },   // 08
		{ &ue::alu_r_imm<ALU_ANA, R_A>, 3, 11, 11, 0x0c },   // 09
		{ &ue::alu_r_imm<ALU_ANA, R_B>, 3, 11, 11, 0x0c },   // 0A
		{ &ue::alu_r_imm<ALU_ANA, R_C>, 3, 11, 11, 0x0c },   // 0B
		{ &ue::alu_r_imm<ALU_ANA, R_D>, 3, 11, 11, 0x0c },   // 0C
		{ &ue::alu_r_imm<ALU_ANA, R_E>, 3, 11, 11, 0x0c },   // 0D
		{ &ue::alu_r_imm<ALU_ANA, R_H>, 3, 11, 11, 0x0c },   // 0E
		{ &ue::alu_r_imm<ALU_ANA, R_L>, 3, 11, 11, 0x0c },   // 0F
		{ &ue::alu_r_imm<ALU_XRA, R_V>, 3, 11, 11, 0x0c },   // 10
		{ &ue::alu_r_imm<ALU_XRA, R_A>, 3, 11, 11, 0x0c },   // 11
		{ &ue::alu_r_imm<ALU_XRA, R_B>, 3, 11, 11, 0x0c },   // 12
		{ &ue::alu_r_imm<ALU_XRA, R_C>, 3, 11, 11, 0x0c },   // 13
		{ &ue::alu_r_imm<ALU_XRA, R_D>, 3, 11, 11, 0x0c },   // 14
		{ &ue::alu_r_imm<ALU_XRA, R_E>, 3, 11, 11, 0x0c },   // 15
		{ &ue::alu_r_imm<ALU_XRA, R_H>, 3, 11, 11, 0x0c },   // 16
		{ &ue::alu_r_imm<ALU_XRA, R_L>, 3, 11, 11, 0x0c },   // 17
		{ &ue::alu_r_imm<ALU_ORA, R_V>, 3, 11, 11, 0x0c },   // 18
		{ &ue::alu_r_imm<ALU_ORA, R_A>, 3, 11, 11, 0x0c },   // 19
		{ &ue::alu_r_imm<ALU_ORA, R_B>, 3, 11, 11, 0x0c },   // 1A
		{ &ue::alu_r_imm<ALU_ORA, R_C>, 3, 11, 11, 0x0c },   // 1B
		{ &ue::alu_r_imm<ALU_ORA, R_D>, 3, 11, 11, 0x0c },   // 1C
		{ &ue::alu_r_imm<ALU_ORA, R_E>, 3, 11, 11, 0x0c },   // 1D
		{ &ue::alu_r_imm<ALU_ORA, R_H>, 3, 11, 11, 0x0c },   // 1E
		{ &ue::alu_r_imm<ALU_ORA, R_L>, 3, 11, 11, 0x0c },   // 1F
		{ &ue::alu_r_imm<ALU_ADDNC, R_V>, 3, 11, 11, 0x0c },   // 20
		{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 3, 11, 11, 0x0c },   // 21
		{ &ue::alu_r_imm<ALU_ADDNC, R_B>, 3, 11, 11, 0x0c },   // 22
		{ &ue::alu_r_imm<ALU_ADDNC, R_C>, 3, 11, 11, 0x0c },   // 23
		{ &ue::alu_r_imm<ALU_ADDNC, R_D>, 3, 11, 11, 0x0c },   // 24
		{ &ue::alu_r_imm<ALU_ADDNC, R_E>, 3, 11, 11, 0x0c },   // 25
		{ &ue::alu_r_imm<ALU_ADDNC, R_H>, 3, 11, 11, 0x0c },   // 26
		{ &ue::alu_r_imm<ALU_ADDNC, R_L>, 3, 11, 11, 0x0c },   // 27
		{ &ue::alu_r_imm<ALU_GT, R_V>, 3, 11, 11, 0x0c },   // 28
		{ &ue::alu_r_imm<ALU_GT, R_A>, 3, 11, 11, 0x0c },   // 29
		{ &ue::alu_r_imm<ALU_GT, R_B>, 3, 11, 11, 0x0c },   // 2A
		{ &ue::alu_r_imm<ALU_GT, R_C>, 3, 11, 11, 0x0c },   // 2B
		{ &ue::alu_r_imm<ALU_GT, R_D>, 3, 11, 11, 0x0c },   // 2C
		{ &ue::alu_r_imm<ALU_GT, R_E>, 3, 11, 11, 0x0c },   // 2D
		{ &ue::alu_r_imm<ALU_GT, R_H>, 3, 11, 11, 0x0c },   // 2E
		{ &ue::alu_r_imm<ALU_GT, R_L>, 3, 11, 11, 0x0c },   // 2F
		{ &ue::alu_r_imm<ALU_SUBNB, R_V>, 3, 11, 11, 0x0c },   // 30
		{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 3, 11, 11, 0x0c },   // 31
		{ &ue::alu_r_imm<ALU_SUBNB, R_B>, 3, 11, 11, 0x0c },   // 32
		{ &ue::alu_r_imm<ALU_SUBNB, R_C>, 3, 11, 11, 0x0c },   // 33
		{ &ue::alu_r_imm<ALU_SUBNB, R_D>, 3, 11, 11, 0x0c },   // 34
		{ &ue::alu_r_imm<ALU_SUBNB, R_E>, 3, 11, 11, 0x0c },   // 35
		{ &ue::alu_r_imm<ALU_SUBNB, R_H>, 3, 11, 11, 0x0c },   // 36
		{ &ue::alu_r_imm<ALU_SUBNB, R_L>, 3, 11, 11, 0x0c },   // 37
		{ &ue::alu_r_imm<ALU_LT, R_V>, 3, 11, 11, 0x0c },   // 38
		{ &ue::alu_r_imm<ALU_LT, R_A>, 3, 11, 11, 0x0c },   // 39
		{ &ue::alu_r_imm<ALU_LT, R_B>, 3, 11, 11, 0x0c },   // 3A
		{ &ue::alu_r_imm<ALU_LT, R_C>, 3, 11, 11, 0x0c },   // 3B
		{ &ue::alu_r_imm<ALU_LT, R_D>, 3, 11, 11, 0x0c },   // 3C
		{ &ue::alu_r_imm<ALU_LT, R_E>, 3, 11, 11, 0x0c },   // 3D
		{ &ue::alu_r_imm<ALU_LT, R_H>, 3, 11, 11, 0x0c },   // 3E
		{ &ue::alu_r_imm<ALU_LT, R_L>, 3, 11, 11, 0x0c },   // 3F
		{ &ue::alu_r_imm<ALU_ADD, R_V>, 3, 11, 11, 0x0c },   // 40
		{ &ue::alu_r_imm<ALU_ADD, R_A>, 3, 11, 11, 0x0c },   // 41
		{ &ue::alu_r_imm<ALU_ADD, R_B>, 3, 11, 11, 0x0c },   // 42
		{ &ue::alu_r_imm<ALU_ADD, R_C>, 3, 11, 11, 0x0c },   // 43
		{ &ue::alu_r_imm<ALU_ADD, R_D>, 3, 11, 11, 0x0c },   // 44
		{ &ue::alu_r_imm<ALU_ADD, R_E>, 3, 11, 11, 0x0c },   // 45
		{ &ue::alu_r_imm<ALU_ADD, R_H>, 3, 11, 11, 0x0c },   // 46
		{ &ue::alu_r_imm<ALU_ADD, R_L>, 3, 11, 11, 0x0c },   // 47
		{ &ue::alu_r_imm<ALU_ONI, R_V>, 3, 11, 11, 0x0c },   // 48
		{ &ue::alu_r_imm<ALU_ONI, R_A>, 3, 11, 11, 0x0c },   // 49
		{ &ue::alu_r_imm<ALU_ONI, R_B>, 3, 11, 11, 0x0c },   // 4A
		{ &ue::alu_r_imm<ALU_ONI, R_C>, 3, 11, 11, 0x0c },   // 4B
		{ &ue::alu_r_imm<ALU_ONI, R_D>, 3, 11, 11, 0x0c },   // 4C
		{ &ue::alu_r_imm<ALU_ONI, R_E>, 3, 11, 11, 0x0c },   // 4D
		{ &ue::alu_r_imm<ALU_ONI, R_H>, 3, 11, 11, 0x0c },   // 4E
		{ &ue::alu_r_imm<ALU_ONI, R_L>, 3, 11, 11, 0x0c },   // 4F
		{ &ue::alu_r_imm<ALU_ADC, R_V>, 3, 11, 11, 0x0c },   // 50
		{ &ue::alu_r_imm<ALU_ADC, R_A>, 3, 11, 11, 0x0c },   // 51
		{ &ue::alu_r_imm<ALU_ADC, R_B>, 3, 11, 11, 0x0c },   // 52
		{ &ue::alu_r_imm<ALU_ADC, R_C>, 3, 11, 11, 0x0c },   // 53
		{ &ue::alu_r_imm<ALU_ADC, R_D>, 3, 11, 11, 0x0c },   // 54
		{ &ue::alu_r_imm<ALU_ADC, R_E>, 3, 11, 11, 0x0c },   // 55
		{ &ue::alu_r_imm<ALU_ADC, R_H>, 3, 11, 11, 0x0c },   // 56
		{ &ue::alu_r_imm<ALU_ADC, R_L>, 3, 11, 11, 0x0c },   // 57
		{ &ue::alu_r_imm<ALU_OFFI, R_V>, 3, 11, 11, 0x0c },   // 58
		{ &ue::alu_r_imm<ALU_OFFI, R_A>, 3, 11, 11, 0x0c },   // 59
		{ &ue::alu_r_imm<ALU_OFFI, R_B>, 3, 11, 11, 0x0c },   // 5A
		{ &ue::alu_r_imm<ALU_OFFI, R_C>, 3, 11, 11, 0x0c },   // 5B
		{ &ue::alu_r_imm<ALU_OFFI, R_D>, 3, 11, 11, 0x0c },   // 5C
		{ &ue::alu_r_imm<ALU_OFFI, R_E>, 3, 11, 11, 0x0c },   // 5D
		{ &ue::alu_r_imm<ALU_OFFI, R_H>, 3, 11, 11, 0x0c },   // 5E
		{ &ue::alu_r_imm<ALU_OFFI, R_L>, 3, 11, 11, 0x0c },   // 5F
		{ &ue::alu_r_imm<ALU_SUB, R_V>, 3, 11, 11, 0x0c },   // 60
		{ &ue::alu_r_imm<ALU_SUB, R_A>, 3, 11, 11, 0x0c },   // 61
		{ &ue::alu_r_imm<ALU_SUB, R_B>, 3, 11, 11, 0x0c },   // 62
		{ &ue::alu_r_imm<ALU_SUB, R_C>, 3, 11, 11, 0x0c },   // 63
		{ &ue::alu_r_imm<ALU_SUB, R_D>, 3, 11, 11, 0x0c },   // 64
		{ &ue::alu_r_imm<ALU_SUB, R_E>, 3, 11, 11, 0x0c },   // 65
		{ &ue::alu_r_imm<ALU_SUB, R_H>, 3, 11, 11, 0x0c },   // 66
		{ &ue::alu_r_imm<ALU_SUB, R_L>, 3, 11, 11, 0x0c },   // 67
		{ &ue::alu_r_imm<ALU_NE, R_V>, 3, 11, 11, 0x0c },   // 68
		{ &ue::alu_r_imm<ALU_NE, R_A>, 3, 11, 11, 0x0c },   // 69
		{ &ue::alu_r_imm<ALU_NE, R_B>, 3, 11, 11, 0x0c },   // 6A
		{ &ue::alu_r_imm<ALU_NE, R_C>, 3, 11, 11, 0x0c },   // 6B
		{ &ue::alu_r_imm<ALU_NE, R_D>, 3, 11, 11, 0x0c },   // 6C
		{ &ue::alu_r_imm<ALU_NE, R_E>, 3, 11, 11, 0x0c },   // 6D
		{ &ue::alu_r_imm<ALU_NE, R_H>, 3, 11, 11, 0x0c },   // 6E
		{ &ue::alu_r_imm<ALU_NE, R_L>, 3, 11, 11, 0x0c },   // 6F
		{ &ue::alu_r_imm<ALU_SBB, R_V>, 3, 11, 11, 0x0c },   // 70
		{ &ue::alu_r_imm<ALU_SBB, R_A>, 3, 11, 11, 0x0c },   // 71
		{ &ue::alu_r_imm<ALU_SBB, R_B>, 3, 11, 11, 0x0c },   // 72
		{ &ue::alu_r_imm<ALU_SBB, R_C>, 3, 11, 11, 0x0c },   // 73
		{ &ue::alu_r_imm<ALU_SBB, R_D>, 3, 11, 11, 0x0c },   // 74
		{ &ue::alu_r_imm<ALU_SBB, R_E>, 3, 11, 11, 0x0c },   // 75
		{ &ue::alu_r_imm<ALU_SBB, R_H>, 3, 11, 11, 0x0c },   // 76
		{ &ue::alu_r_imm<ALU_SBB, R_L>, 3, 11, 11, 0x0c },   // 77
		{ &ue::alu_r_imm<ALU_EQ, R_V>, 3, 11, 11, 0x0c },   // 78
		{ &ue::alu_r_imm<ALU_EQ, R_A>, 3, 11, 11, 0x0c },   // 79
		{ &ue::alu_r_imm<ALU_EQ, R_B>, 3, 11, 11, 0x0c },   // 7A
		{ &ue::alu_r_imm<ALU_EQ, R_C>, 3, 11, 11, 0x0c },   // 7B
		{ &ue::alu_r_imm<ALU_EQ, R_D>, 3, 11, 11, 0x0c },   // 7C
		{ &ue::alu_r_imm<ALU_EQ, R_E>, 3, 11, 11, 0x0c },   // 7D
		{ &ue::alu_r_imm<ALU_EQ, R_H>, 3, 11, 11, 0x0c },   // 7E
		{ &ue::alu_r_imm<ALU_EQ, R_L>, 3, 11, 11, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_w<ALU_ANA>, 3, 14, 11, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::alu16<D_AN, P_BC>, 2, 11, 8, 0x0c },   // 8D
		{ &ue::alu16<D_AN, P_DE>, 2, 11, 8, 0x0c },   // 8E
		{ &ue::alu16<D_AN, P_HL>, 2, 11, 8, 0x0c },   // 8F
		{ &ue::alu_w<ALU_XRA>, 3, 14, 11, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::alu16<D_XR, P_BC>, 2, 11, 8, 0x0c },   // 95
		{ &ue::alu16<D_XR, P_DE>, 2, 11, 8, 0x0c },   // 96
		{ &ue::alu16<D_XR, P_HL>, 2, 11, 8, 0x0c },   // 97
		{ &ue::alu_w<ALU_ORA>, 3, 14, 11, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::alu16<D_OR, P_BC>, 2, 11, 8, 0x0c },   // 9D
		{ &ue::alu16<D_OR, P_DE>, 2, 11, 8, 0x0c },   // 9E
		{ &ue::alu16<D_OR, P_HL>, 2, 11, 8, 0x0c },   // 9F
		{ &ue::alu_w<ALU_ADDNC>, 3, 14, 11, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::alu16<D_ADDNC, P_BC>, 2, 11, 8, 0x0c },   // A5
		{ &ue::alu16<D_ADDNC, P_DE>, 2, 11, 8, 0x0c },   // A6
		{ &ue::alu16<D_ADDNC, P_HL>, 2, 11, 8, 0x0c },   // A7
		{ &ue::alu_w<ALU_GT>, 3, 14, 11, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::alu16<D_GT, P_BC>, 2, 11, 8, 0x0c },   // AD
		{ &ue::alu16<D_GT, P_DE>, 2, 11, 8, 0x0c },   // AE
		{ &ue::alu16<D_GT, P_HL>, 2, 11, 8, 0x0c },   // AF
		{ &ue::alu_w<ALU_SUBNB>, 3, 14, 11, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::alu16<D_SUBNB, P_BC>, 2, 11, 8, 0x0c },   // B5
		{ &ue::alu16<D_SUBNB, P_DE>, 2, 11, 8, 0x0c },   // B6
		{ &ue::alu16<D_SUBNB, P_HL>, 2, 11, 8, 0x0c },   // B7
		{ &ue::alu_w<ALU_LT>, 3, 14, 11, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::alu16<D_LT, P_BC>, 2, 11, 8, 0x0c },   // BD
		{ &ue::alu16<D_LT, P_DE>, 2, 11, 8, 0x0c },   // BE
		{ &ue::alu16<D_LT, P_HL>, 2, 11, 8, 0x0c },   // BF
		{ &ue::alu_w<ALU_ADD>, 3, 14, 11, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::alu16<D_ADD, P_BC>, 2, 11, 8, 0x0c },   // C5
		{ &ue::alu16<D_ADD, P_DE>, 2, 11, 8, 0x0c },   // C6
		{ &ue::alu16<D_ADD, P_HL>, 2, 11, 8, 0x0c },   // C7
		{ &ue::alu_w<ALU_ONA>, 3, 14, 11, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::alu16<D_ON, P_BC>, 2, 11, 8, 0x0c },   // CD
		{ &ue::alu16<D_ON, P_DE>, 2, 11, 8, 0x0c },   // CE
		{ &ue::alu16<D_ON, P_HL>, 2, 11, 8, 0x0c },   // CF
		{ &ue::alu_w<ALU_ADC>, 3, 14, 11, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::alu16<D_ADC, P_BC>, 2, 11, 8, 0x0c },   // D5
		{ &ue::alu16<D_ADC, P_DE>, 2, 11, 8, 0x0c },   // D6
		{ &ue::alu16<D_ADC, P_HL>, 2, 11, 8, 0x0c },   // D7
		{ &ue::alu_w<ALU_OFFA>, 3, 14, 11, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::alu16<D_OFF, P_BC>, 2, 11, 8, 0x0c },   // DD
		{ &ue::alu16<D_OFF, P_DE>, 2, 11, 8, 0x0c },   // DE
		{ &ue::alu16<D_OFF, P_HL>, 2, 11, 8, 0x0c },   // DF
		{ &ue::alu_w<ALU_SUB>, 3, 14, 11, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::alu16<D_SUB, P_BC>, 2, 11, 8, 0x0c },   // E5
		{ &ue::alu16<D_SUB, P_DE>, 2, 11, 8, 0x0c },   // E6
		{ &ue::alu16<D_SUB, P_HL>, 2, 11, 8, 0x0c },   // E7
		{ &ue::alu_w<ALU_NE>, 3, 14, 11, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::alu16<D_NE, P_BC>, 2, 11, 8, 0x0c },   // ED
		{ &ue::alu16<D_NE, P_DE>, 2, 11, 8, 0x0c },   // EE
		{ &ue::alu16<D_NE, P_HL>, 2, 11, 8, 0x0c },   // EF
		{ &ue::alu_w<ALU_SBB>, 3, 14, 11, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::alu16<D_SBB, P_BC>, 2, 11, 8, 0x0c },   // F5
		{ &ue::alu16<D_SBB, P_DE>, 2, 11, 8, 0x0c },   // F6
		{ &ue::alu16<D_SBB, P_HL>, 2, 11, 8, 0x0c },   // F7
		{ &ue::alu_w<ALU_EQ>, 3, 14, 11, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::alu16<D_EQ, P_BC>, 2, 11, 8, 0x0c },   // FD
		{ &ue::alu16<D_EQ, P_DE>, 2, 11, 8, 0x0c },   // FE
		{ &ue::alu16<D_EQ, P_HL>, 2, 11, 8, 0x0c },   // FF
	},
};

upd7810_device::opcode_entry const upd7810_device::s_7801_prefix[7][256] = {
	{   // prefix 48
		{ &ue::skit<INTF0, true>, 2, 8, 8, 0x0c },   // 00
		{ &ue::skit<INTFT0, true>, 2, 8, 8, 0x0c },   // 01
		{ &ue::skit<INTF1, true>, 2, 8, 8, 0x0c },   // 02
		{ &ue::skit<INTF2, true>, 2, 8, 8, 0x0c },   // 03
		{ &ue::skit<INTFST, true>, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::sk_flag<CY, true>, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::sk_flag<Z, true>, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::push_pair<P_VA>, 2, 17, 17, 0x0c },   // 0E
		{ &ue::pop_pair<P_VA>, 2, 15, 15, 0x0c },   // 0F
		{ &ue::sknit_f0, 2, 8, 8, 0x0c },   // 10
		{ &ue::skit<INTFT0, false>, 2, 8, 8, 0x0c },   // 11
		{ &ue::skit<INTF1, false>, 2, 8, 8, 0x0c },   // 12
		{ &ue::skit<INTF2, false>, 2, 8, 8, 0x0c },   // 13
		{ &ue::skit<INTFST, false>, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode, 2, 8, 8, 0x0c },   // 19
		{ &ue::sk_flag<CY, false>, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::sk_flag<Z, false>, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::push_pair<P_BC>, 2, 17, 17, 0x0c },   // 1E
		{ &ue::pop_pair<P_BC>, 2, 15, 15, 0x0c },   // 1F
		{ &ue::ei, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::di, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::clc, 2, 8, 8, 0x0c },   // 2A
		{ &ue::stc, 2, 8, 8, 0x0c },   // 2B
		{ &ue::log_pen, 2, 11, 11, 0x0c },   // 2C
		{ &ue::log_pex, 2, 11, 11, 0x0c },   // 2D
		{ &ue::push_pair<P_DE>, 2, 17, 17, 0x0c },   // 2E
		{ &ue::pop_pair<P_DE>, 2, 15, 15, 0x0c },   // 2F
		{ &ue::shift<SH_RLL, R_A>, 2, 8, 8, 0x0c },   // 30
		{ &ue::shift<SH_RLR, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::shift<SH_RLL, R_C>, 2, 8, 8, 0x0c },   // 32
		{ &ue::shift<SH_RLR, R_C>, 2, 8, 8, 0x0c },   // 33
		{ &ue::shift<SH_SLL, R_A>, 2, 8, 8, 0x0c },   // 34
		{ &ue::shift<SH_SLR, R_A>, 2, 8, 8, 0x0c },   // 35
		{ &ue::shift<SH_SLL, R_C>, 2, 8, 8, 0x0c },   // 36
		{ &ue::shift<SH_SLR, R_C>, 2, 8, 8, 0x0c },   // 37
		{ &ue::rld, 2, 17, 17, 0x0c },   // 38
		{ &ue::rrd, 2, 17, 17, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::log_per, 2, 11, 11, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::push_pair<P_HL>, 2, 17, 17, 0x0c },   // 3E
		{ &ue::pop_pair<P_HL>, 2, 15, 15, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 00
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 01
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 02
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 03
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 04
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 05
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 06
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 07
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 08
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 09
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 0F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 10
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 11
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 12
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 13
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 14
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 15
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 16
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 17
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 18
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 19
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 1F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 20
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 21
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 22
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 23
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 24
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 25
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 26
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 27
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 28
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 29
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 2F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 30
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 31
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 32
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 33
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 34
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 35
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 36
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 37
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 38
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 39
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 3F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 40
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 41
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 42
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 43
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 44
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 45
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 46
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 47
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 48
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 49
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 4F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 50
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 51
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 52
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 53
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 54
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 55
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 56
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 57
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 58
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 59
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 5F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 60
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 61
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 62
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 63
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 64
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 65
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 66
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 67
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 68
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 69
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 6F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 70
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 71
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 72
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 73
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 74
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 75
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 76
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 77
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 78
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 79
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 7F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 80
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 81
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 82
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 83
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 84
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 85
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 86
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 87
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 88
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 89
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 8F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 90
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 91
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 92
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 93
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 94
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 95
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 96
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 97
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 98
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 99
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9A
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9B
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9C
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9D
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9E
		{ &ue::log_in, 2, 10, 10, 0x0c },   // 9F
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A0
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A1
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A2
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A3
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A4
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A5
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A6
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A7
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A8
		{ &ue::log_in, 2, 10, 10, 0x0c },   // A9
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AA
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AB
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AC
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AD
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AE
		{ &ue::log_in, 2, 10, 10, 0x0c },   // AF
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B0
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B1
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B2
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B3
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B4
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B5
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B6
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B7
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B8
		{ &ue::log_in, 2, 10, 10, 0x0c },   // B9
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BA
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BB
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BC
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BD
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BE
		{ &ue::log_in, 2, 10, 10, 0x0c },   // BF
		{ &ue::mov_a_sr<S_PA>, 2, 10, 10, 0x0c },   // C0
		{ &ue::mov_a_sr<S_PB>, 2, 10, 10, 0x0c },   // C1
		{ &ue::mov_a_sr<S_PC>, 2, 10, 10, 0x0c },   // C2
		{ &ue::mov_a_sr<S_MKL>, 2, 10, 10, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 10, 10, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 00
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 01
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 02
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 03
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 04
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 05
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 06
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 07
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 08
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 09
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 0F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 10
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 11
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 12
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 13
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 14
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 15
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 16
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 17
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 18
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 19
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 1F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 20
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 21
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 22
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 23
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 24
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 25
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 26
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 27
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 28
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 29
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 2F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 30
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 31
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 32
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 33
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 34
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 35
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 36
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 37
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 38
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 39
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 3F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 40
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 41
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 42
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 43
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 44
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 45
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 46
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 47
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 48
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 49
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 4F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 50
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 51
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 52
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 53
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 54
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 55
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 56
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 57
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 58
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 59
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 5F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 60
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 61
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 62
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 63
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 64
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 65
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 66
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 67
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 68
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 69
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 6F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 70
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 71
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 72
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 73
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 74
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 75
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 76
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 77
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 78
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 79
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 7F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 80
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 81
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 82
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 83
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 84
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 85
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 86
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 87
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 88
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 89
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 8F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 90
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 91
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 92
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 93
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 94
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 95
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 96
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 97
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 98
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 99
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9A
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9B
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9C
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9D
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9E
		{ &ue::log_out, 2, 10, 10, 0x0c },   // 9F
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A0
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A1
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A2
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A3
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A4
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A5
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A6
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A7
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A8
		{ &ue::log_out, 2, 10, 10, 0x0c },   // A9
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AA
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AB
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AC
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AD
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AE
		{ &ue::log_out, 2, 10, 10, 0x0c },   // AF
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B0
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B1
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B2
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B3
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B4
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B5
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B6
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B7
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B8
		{ &ue::log_out, 2, 10, 10, 0x0c },   // B9
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BA
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BB
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BC
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BD
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BE
		{ &ue::log_out, 2, 10, 10, 0x0c },   // BF
		{ &ue::mov_sr_a<S_PA>, 2, 10, 10, 0x0c },   // C0
		{ &ue::mov_sr_a<S_PB>, 2, 10, 10, 0x0c },   // C1
		{ &ue::mov_sr_a<S_PC>, 2, 10, 10, 0x0c },   // C2
		{ &ue::mov_sr_a<S_MKL>, 2, 10, 10, 0x0c },   // C3
		{ &ue::mov_sr_a<S_MB>, 2, 10, 10, 0x0c },   // C4
		{ &ue::mov_sr_a<S_MC_7801>, 2, 10, 10, 0x0c },   // C5
		{ &ue::mov_sr_a<S_TM0>, 2, 10, 10, 0x0c },   // C6
		{ &ue::mov_sr_a<S_TM1>, 2, 10, 10, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 10, 10, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::alu_r_r<ALU_ANA, R_V, R_A>, 2, 8, 8, 0x0c },   // 08
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 09
		{ &ue::alu_r_r<ALU_ANA, R_B, R_A>, 2, 8, 8, 0x0c },   // 0A
		{ &ue::alu_r_r<ALU_ANA, R_C, R_A>, 2, 8, 8, 0x0c },   // 0B
		{ &ue::alu_r_r<ALU_ANA, R_D, R_A>, 2, 8, 8, 0x0c },   // 0C
		{ &ue::alu_r_r<ALU_ANA, R_E, R_A>, 2, 8, 8, 0x0c },   // 0D
		{ &ue::alu_r_r<ALU_ANA, R_H, R_A>, 2, 8, 8, 0x0c },   // 0E
		{ &ue::alu_r_r<ALU_ANA, R_L, R_A>, 2, 8, 8, 0x0c },   // 0F
		{ &ue::alu_r_r<ALU_XRA, R_V, R_A>, 2, 8, 8, 0x0c },   // 10
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 11
		{ &ue::alu_r_r<ALU_XRA, R_B, R_A>, 2, 8, 8, 0x0c },   // 12
		{ &ue::alu_r_r<ALU_XRA, R_C, R_A>, 2, 8, 8, 0x0c },   // 13
		{ &ue::alu_r_r<ALU_XRA, R_D, R_A>, 2, 8, 8, 0x0c },   // 14
		{ &ue::alu_r_r<ALU_XRA, R_E, R_A>, 2, 8, 8, 0x0c },   // 15
		{ &ue::alu_r_r<ALU_XRA, R_H, R_A>, 2, 8, 8, 0x0c },   // 16
		{ &ue::alu_r_r<ALU_XRA, R_L, R_A>, 2, 8, 8, 0x0c },   // 17
		{ &ue::alu_r_r<ALU_ORA, R_V, R_A>, 2, 8, 8, 0x0c },   // 18
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 19
		{ &ue::alu_r_r<ALU_ORA, R_B, R_A>, 2, 8, 8, 0x0c },   // 1A
		{ &ue::alu_r_r<ALU_ORA, R_C, R_A>, 2, 8, 8, 0x0c },   // 1B
		{ &ue::alu_r_r<ALU_ORA, R_D, R_A>, 2, 8, 8, 0x0c },   // 1C
		{ &ue::alu_r_r<ALU_ORA, R_E, R_A>, 2, 8, 8, 0x0c },   // 1D
		{ &ue::alu_r_r<ALU_ORA, R_H, R_A>, 2, 8, 8, 0x0c },   // 1E
		{ &ue::alu_r_r<ALU_ORA, R_L, R_A>, 2, 8, 8, 0x0c },   // 1F
		{ &ue::alu_r_r<ALU_ADDNC, R_V, R_A>, 2, 8, 8, 0x0c },   // 20
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // 21
		{ &ue::alu_r_r<ALU_ADDNC, R_B, R_A>, 2, 8, 8, 0x0c },   // 22
		{ &ue::alu_r_r<ALU_ADDNC, R_C, R_A>, 2, 8, 8, 0x0c },   // 23
		{ &ue::alu_r_r<ALU_ADDNC, R_D, R_A>, 2, 8, 8, 0x0c },   // 24
		{ &ue::alu_r_r<ALU_ADDNC, R_E, R_A>, 2, 8, 8, 0x0c },   // 25
		{ &ue::alu_r_r<ALU_ADDNC, R_H, R_A>, 2, 8, 8, 0x0c },   // 26
		{ &ue::alu_r_r<ALU_ADDNC, R_L, R_A>, 2, 8, 8, 0x0c },   // 27
		{ &ue::alu_r_r<ALU_GT, R_V, R_A>, 2, 8, 8, 0x0c },   // 28
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // 29
		{ &ue::alu_r_r<ALU_GT, R_B, R_A>, 2, 8, 8, 0x0c },   // 2A
		{ &ue::alu_r_r<ALU_GT, R_C, R_A>, 2, 8, 8, 0x0c },   // 2B
		{ &ue::alu_r_r<ALU_GT, R_D, R_A>, 2, 8, 8, 0x0c },   // 2C
		{ &ue::alu_r_r<ALU_GT, R_E, R_A>, 2, 8, 8, 0x0c },   // 2D
		{ &ue::alu_r_r<ALU_GT, R_H, R_A>, 2, 8, 8, 0x0c },   // 2E
		{ &ue::alu_r_r<ALU_GT, R_L, R_A>, 2, 8, 8, 0x0c },   // 2F
		{ &ue::alu_r_r<ALU_SUBNB, R_V, R_A>, 2, 8, 8, 0x0c },   // 30
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::alu_r_r<ALU_SUBNB, R_B, R_A>, 2, 8, 8, 0x0c },   // 32
		{ &ue::alu_r_r<ALU_SUBNB, R_C, R_A>, 2, 8, 8, 0x0c },   // 33
		{ &ue::alu_r_r<ALU_SUBNB, R_D, R_A>, 2, 8, 8, 0x0c },   // 34
		{ &ue::alu_r_r<ALU_SUBNB, R_E, R_A>, 2, 8, 8, 0x0c },   // 35
		{ &ue::alu_r_r<ALU_SUBNB, R_H, R_A>, 2, 8, 8, 0x0c },   // 36
		{ &ue::alu_r_r<ALU_SUBNB, R_L, R_A>, 2, 8, 8, 0x0c },   // 37
		{ &ue::alu_r_r<ALU_LT, R_V, R_A>, 2, 8, 8, 0x0c },   // 38
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // 39
		{ &ue::alu_r_r<ALU_LT, R_B, R_A>, 2, 8, 8, 0x0c },   // 3A
		{ &ue::alu_r_r<ALU_LT, R_C, R_A>, 2, 8, 8, 0x0c },   // 3B
		{ &ue::alu_r_r<ALU_LT, R_D, R_A>, 2, 8, 8, 0x0c },   // 3C
		{ &ue::alu_r_r<ALU_LT, R_E, R_A>, 2, 8, 8, 0x0c },   // 3D
		{ &ue::alu_r_r<ALU_LT, R_H, R_A>, 2, 8, 8, 0x0c },   // 3E
		{ &ue::alu_r_r<ALU_LT, R_L, R_A>, 2, 8, 8, 0x0c },   // 3F
		{ &ue::alu_r_r<ALU_ADD, R_V, R_A>, 2, 8, 8, 0x0c },   // 40
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // 41
		{ &ue::alu_r_r<ALU_ADD, R_B, R_A>, 2, 8, 8, 0x0c },   // 42
		{ &ue::alu_r_r<ALU_ADD, R_C, R_A>, 2, 8, 8, 0x0c },   // 43
		{ &ue::alu_r_r<ALU_ADD, R_D, R_A>, 2, 8, 8, 0x0c },   // 44
		{ &ue::alu_r_r<ALU_ADD, R_E, R_A>, 2, 8, 8, 0x0c },   // 45
		{ &ue::alu_r_r<ALU_ADD, R_H, R_A>, 2, 8, 8, 0x0c },   // 46
		{ &ue::alu_r_r<ALU_ADD, R_L, R_A>, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::alu_r_r<ALU_ADC, R_V, R_A>, 2, 8, 8, 0x0c },   // 50
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // 51
		{ &ue::alu_r_r<ALU_ADC, R_B, R_A>, 2, 8, 8, 0x0c },   // 52
		{ &ue::alu_r_r<ALU_ADC, R_C, R_A>, 2, 8, 8, 0x0c },   // 53
		{ &ue::alu_r_r<ALU_ADC, R_D, R_A>, 2, 8, 8, 0x0c },   // 54
		{ &ue::alu_r_r<ALU_ADC, R_E, R_A>, 2, 8, 8, 0x0c },   // 55
		{ &ue::alu_r_r<ALU_ADC, R_H, R_A>, 2, 8, 8, 0x0c },   // 56
		{ &ue::alu_r_r<ALU_ADC, R_L, R_A>, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::alu_r_r<ALU_SUB, R_V, R_A>, 2, 8, 8, 0x0c },   // 60
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // 61
		{ &ue::alu_r_r<ALU_SUB, R_B, R_A>, 2, 8, 8, 0x0c },   // 62
		{ &ue::alu_r_r<ALU_SUB, R_C, R_A>, 2, 8, 8, 0x0c },   // 63
		{ &ue::alu_r_r<ALU_SUB, R_D, R_A>, 2, 8, 8, 0x0c },   // 64
		{ &ue::alu_r_r<ALU_SUB, R_E, R_A>, 2, 8, 8, 0x0c },   // 65
		{ &ue::alu_r_r<ALU_SUB, R_H, R_A>, 2, 8, 8, 0x0c },   // 66
		{ &ue::alu_r_r<ALU_SUB, R_L, R_A>, 2, 8, 8, 0x0c },   // 67
		{ &ue::alu_r_r<ALU_NE, R_V, R_A>, 2, 8, 8, 0x0c },   // 68
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // 69
		{ &ue::alu_r_r<ALU_NE, R_B, R_A>, 2, 8, 8, 0x0c },   // 6A
		{ &ue::alu_r_r<ALU_NE, R_C, R_A>, 2, 8, 8, 0x0c },   // 6B
		{ &ue::alu_r_r<ALU_NE, R_D, R_A>, 2, 8, 8, 0x0c },   // 6C
		{ &ue::alu_r_r<ALU_NE, R_E, R_A>, 2, 8, 8, 0x0c },   // 6D
		{ &ue::alu_r_r<ALU_NE, R_H, R_A>, 2, 8, 8, 0x0c },   // 6E
		{ &ue::alu_r_r<ALU_NE, R_L, R_A>, 2, 8, 8, 0x0c },   // 6F
		{ &ue::alu_r_r<ALU_SBB, R_V, R_A>, 2, 8, 8, 0x0c },   // 70
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // 71
		{ &ue::alu_r_r<ALU_SBB, R_B, R_A>, 2, 8, 8, 0x0c },   // 72
		{ &ue::alu_r_r<ALU_SBB, R_C, R_A>, 2, 8, 8, 0x0c },   // 73
		{ &ue::alu_r_r<ALU_SBB, R_D, R_A>, 2, 8, 8, 0x0c },   // 74
		{ &ue::alu_r_r<ALU_SBB, R_E, R_A>, 2, 8, 8, 0x0c },   // 75
		{ &ue::alu_r_r<ALU_SBB, R_H, R_A>, 2, 8, 8, 0x0c },   // 76
		{ &ue::alu_r_r<ALU_SBB, R_L, R_A>, 2, 8, 8, 0x0c },   // 77
		{ &ue::alu_r_r<ALU_EQ, R_V, R_A>, 2, 8, 8, 0x0c },   // 78
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // 79
		{ &ue::alu_r_r<ALU_EQ, R_B, R_A>, 2, 8, 8, 0x0c },   // 7A
		{ &ue::alu_r_r<ALU_EQ, R_C, R_A>, 2, 8, 8, 0x0c },   // 7B
		{ &ue::alu_r_r<ALU_EQ, R_D, R_A>, 2, 8, 8, 0x0c },   // 7C
		{ &ue::alu_r_r<ALU_EQ, R_E, R_A>, 2, 8, 8, 0x0c },   // 7D
		{ &ue::alu_r_r<ALU_EQ, R_H, R_A>, 2, 8, 8, 0x0c },   // 7E
		{ &ue::alu_r_r<ALU_EQ, R_L, R_A>, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_r_r<ALU_ANA, R_A, R_V>, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 89
		{ &ue::alu_r_r<ALU_ANA, R_A, R_B>, 2, 8, 8, 0x0c },   // 8A
		{ &ue::alu_r_r<ALU_ANA, R_A, R_C>, 2, 8, 8, 0x0c },   // 8B
		{ &ue::alu_r_r<ALU_ANA, R_A, R_D>, 2, 8, 8, 0x0c },   // 8C
		{ &ue::alu_r_r<ALU_ANA, R_A, R_E>, 2, 8, 8, 0x0c },   // 8D
		{ &ue::alu_r_r<ALU_ANA, R_A, R_H>, 2, 8, 8, 0x0c },   // 8E
		{ &ue::alu_r_r<ALU_ANA, R_A, R_L>, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_r_r<ALU_XRA, R_A, R_V>, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 91
		{ &ue::alu_r_r<ALU_XRA, R_A, R_B>, 2, 8, 8, 0x0c },   // 92
		{ &ue::alu_r_r<ALU_XRA, R_A, R_C>, 2, 8, 8, 0x0c },   // 93
		{ &ue::alu_r_r<ALU_XRA, R_A, R_D>, 2, 8, 8, 0x0c },   // 94
		{ &ue::alu_r_r<ALU_XRA, R_A, R_E>, 2, 8, 8, 0x0c },   // 95
		{ &ue::alu_r_r<ALU_XRA, R_A, R_H>, 2, 8, 8, 0x0c },   // 96
		{ &ue::alu_r_r<ALU_XRA, R_A, R_L>, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_r_r<ALU_ORA, R_A, R_V>, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 99
		{ &ue::alu_r_r<ALU_ORA, R_A, R_B>, 2, 8, 8, 0x0c },   // 9A
		{ &ue::alu_r_r<ALU_ORA, R_A, R_C>, 2, 8, 8, 0x0c },   // 9B
		{ &ue::alu_r_r<ALU_ORA, R_A, R_D>, 2, 8, 8, 0x0c },   // 9C
		{ &ue::alu_r_r<ALU_ORA, R_A, R_E>, 2, 8, 8, 0x0c },   // 9D
		{ &ue::alu_r_r<ALU_ORA, R_A, R_H>, 2, 8, 8, 0x0c },   // 9E
		{ &ue::alu_r_r<ALU_ORA, R_A, R_L>, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_V>, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // A1
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_B>, 2, 8, 8, 0x0c },   // A2
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_C>, 2, 8, 8, 0x0c },   // A3
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_D>, 2, 8, 8, 0x0c },   // A4
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_E>, 2, 8, 8, 0x0c },   // A5
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_H>, 2, 8, 8, 0x0c },   // A6
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_L>, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_r_r<ALU_GT, R_A, R_V>, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // A9
		{ &ue::alu_r_r<ALU_GT, R_A, R_B>, 2, 8, 8, 0x0c },   // AA
		{ &ue::alu_r_r<ALU_GT, R_A, R_C>, 2, 8, 8, 0x0c },   // AB
		{ &ue::alu_r_r<ALU_GT, R_A, R_D>, 2, 8, 8, 0x0c },   // AC
		{ &ue::alu_r_r<ALU_GT, R_A, R_E>, 2, 8, 8, 0x0c },   // AD
		{ &ue::alu_r_r<ALU_GT, R_A, R_H>, 2, 8, 8, 0x0c },   // AE
		{ &ue::alu_r_r<ALU_GT, R_A, R_L>, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_V>, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // B1
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_B>, 2, 8, 8, 0x0c },   // B2
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_C>, 2, 8, 8, 0x0c },   // B3
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_D>, 2, 8, 8, 0x0c },   // B4
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_E>, 2, 8, 8, 0x0c },   // B5
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_H>, 2, 8, 8, 0x0c },   // B6
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_L>, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_r_r<ALU_LT, R_A, R_V>, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // B9
		{ &ue::alu_r_r<ALU_LT, R_A, R_B>, 2, 8, 8, 0x0c },   // BA
		{ &ue::alu_r_r<ALU_LT, R_A, R_C>, 2, 8, 8, 0x0c },   // BB
		{ &ue::alu_r_r<ALU_LT, R_A, R_D>, 2, 8, 8, 0x0c },   // BC
		{ &ue::alu_r_r<ALU_LT, R_A, R_E>, 2, 8, 8, 0x0c },   // BD
		{ &ue::alu_r_r<ALU_LT, R_A, R_H>, 2, 8, 8, 0x0c },   // BE
		{ &ue::alu_r_r<ALU_LT, R_A, R_L>, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_r_r<ALU_ADD, R_A, R_V>, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // C1
		{ &ue::alu_r_r<ALU_ADD, R_A, R_B>, 2, 8, 8, 0x0c },   // C2
		{ &ue::alu_r_r<ALU_ADD, R_A, R_C>, 2, 8, 8, 0x0c },   // C3
		{ &ue::alu_r_r<ALU_ADD, R_A, R_D>, 2, 8, 8, 0x0c },   // C4
		{ &ue::alu_r_r<ALU_ADD, R_A, R_E>, 2, 8, 8, 0x0c },   // C5
		{ &ue::alu_r_r<ALU_ADD, R_A, R_H>, 2, 8, 8, 0x0c },   // C6
		{ &ue::alu_r_r<ALU_ADD, R_A, R_L>, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_r_r<ALU_ONA, R_A, R_V>, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_r_r<ALU_ONA, R_A, R_A>, 2, 8, 8, 0x0c },   // C9
		{ &ue::alu_r_r<ALU_ONA, R_A, R_B>, 2, 8, 8, 0x0c },   // CA
		{ &ue::alu_r_r<ALU_ONA, R_A, R_C>, 2, 8, 8, 0x0c },   // CB
		{ &ue::alu_r_r<ALU_ONA, R_A, R_D>, 2, 8, 8, 0x0c },   // CC
		{ &ue::alu_r_r<ALU_ONA, R_A, R_E>, 2, 8, 8, 0x0c },   // CD
		{ &ue::alu_r_r<ALU_ONA, R_A, R_H>, 2, 8, 8, 0x0c },   // CE
		{ &ue::alu_r_r<ALU_ONA, R_A, R_L>, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_r_r<ALU_ADC, R_A, R_V>, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // D1
		{ &ue::alu_r_r<ALU_ADC, R_A, R_B>, 2, 8, 8, 0x0c },   // D2
		{ &ue::alu_r_r<ALU_ADC, R_A, R_C>, 2, 8, 8, 0x0c },   // D3
		{ &ue::alu_r_r<ALU_ADC, R_A, R_D>, 2, 8, 8, 0x0c },   // D4
		{ &ue::alu_r_r<ALU_ADC, R_A, R_E>, 2, 8, 8, 0x0c },   // D5
		{ &ue::alu_r_r<ALU_ADC, R_A, R_H>, 2, 8, 8, 0x0c },   // D6
		{ &ue::alu_r_r<ALU_ADC, R_A, R_L>, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_V>, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_A>, 2, 8, 8, 0x0c },   // D9
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_B>, 2, 8, 8, 0x0c },   // DA
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_C>, 2, 8, 8, 0x0c },   // DB
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_D>, 2, 8, 8, 0x0c },   // DC
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_E>, 2, 8, 8, 0x0c },   // DD
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_H>, 2, 8, 8, 0x0c },   // DE
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_L>, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_r_r<ALU_SUB, R_A, R_V>, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // E1
		{ &ue::alu_r_r<ALU_SUB, R_A, R_B>, 2, 8, 8, 0x0c },   // E2
		{ &ue::alu_r_r<ALU_SUB, R_A, R_C>, 2, 8, 8, 0x0c },   // E3
		{ &ue::alu_r_r<ALU_SUB, R_A, R_D>, 2, 8, 8, 0x0c },   // E4
		{ &ue::alu_r_r<ALU_SUB, R_A, R_E>, 2, 8, 8, 0x0c },   // E5
		{ &ue::alu_r_r<ALU_SUB, R_A, R_H>, 2, 8, 8, 0x0c },   // E6
		{ &ue::alu_r_r<ALU_SUB, R_A, R_L>, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_r_r<ALU_NE, R_A, R_V>, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // E9
		{ &ue::alu_r_r<ALU_NE, R_A, R_B>, 2, 8, 8, 0x0c },   // EA
		{ &ue::alu_r_r<ALU_NE, R_A, R_C>, 2, 8, 8, 0x0c },   // EB
		{ &ue::alu_r_r<ALU_NE, R_A, R_D>, 2, 8, 8, 0x0c },   // EC
		{ &ue::alu_r_r<ALU_NE, R_A, R_E>, 2, 8, 8, 0x0c },   // ED
		{ &ue::alu_r_r<ALU_NE, R_A, R_H>, 2, 8, 8, 0x0c },   // EE
		{ &ue::alu_r_r<ALU_NE, R_A, R_L>, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_r_r<ALU_SBB, R_A, R_V>, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // F1
		{ &ue::alu_r_r<ALU_SBB, R_A, R_B>, 2, 8, 8, 0x0c },   // F2
		{ &ue::alu_r_r<ALU_SBB, R_A, R_C>, 2, 8, 8, 0x0c },   // F3
		{ &ue::alu_r_r<ALU_SBB, R_A, R_D>, 2, 8, 8, 0x0c },   // F4
		{ &ue::alu_r_r<ALU_SBB, R_A, R_E>, 2, 8, 8, 0x0c },   // F5
		{ &ue::alu_r_r<ALU_SBB, R_A, R_H>, 2, 8, 8, 0x0c },   // F6
		{ &ue::alu_r_r<ALU_SBB, R_A, R_L>, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_r_r<ALU_EQ, R_A, R_V>, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // F9
		{ &ue::alu_r_r<ALU_EQ, R_A, R_B>, 2, 8, 8, 0x0c },   // FA
		{ &ue::alu_r_r<ALU_EQ, R_A, R_C>, 2, 8, 8, 0x0c },   // FB
		{ &ue::alu_r_r<ALU_EQ, R_A, R_D>, 2, 8, 8, 0x0c },   // FC
		{ &ue::alu_r_r<ALU_EQ, R_A, R_E>, 2, 8, 8, 0x0c },   // FD
		{ &ue::alu_r_r<ALU_EQ, R_A, R_H>, 2, 8, 8, 0x0c },   // FE
		{ &ue::alu_r_r<ALU_EQ, R_A, R_L>, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::alu_r_imm<ALU_ANA, R_V>, 3, 11, 11, 0x0c },   // 08
		{ &ue::alu_r_imm<ALU_ANA, R_A>, 3, 11, 11, 0x0c },   // 09
		{ &ue::alu_r_imm<ALU_ANA, R_B>, 3, 11, 11, 0x0c },   // 0A
		{ &ue::alu_r_imm<ALU_ANA, R_C>, 3, 11, 11, 0x0c },   // 0B
		{ &ue::alu_r_imm<ALU_ANA, R_D>, 3, 11, 11, 0x0c },   // 0C
		{ &ue::alu_r_imm<ALU_ANA, R_E>, 3, 11, 11, 0x0c },   // 0D
		{ &ue::alu_r_imm<ALU_ANA, R_H>, 3, 11, 11, 0x0c },   // 0E
		{ &ue::alu_r_imm<ALU_ANA, R_L>, 3, 11, 11, 0x0c },   // 0F
		{ &ue::alu_r_imm<ALU_XRA, R_V>, 3, 11, 11, 0x0c },   // 10
		{ &ue::alu_r_imm<ALU_XRA, R_A>, 3, 11, 11, 0x0c },   // 11
		{ &ue::alu_r_imm<ALU_XRA, R_B>, 3, 11, 11, 0x0c },   // 12
		{ &ue::alu_r_imm<ALU_XRA, R_C>, 3, 11, 11, 0x0c },   // 13
		{ &ue::alu_r_imm<ALU_XRA, R_D>, 3, 11, 11, 0x0c },   // 14
		{ &ue::alu_r_imm<ALU_XRA, R_E>, 3, 11, 11, 0x0c },   // 15
		{ &ue::alu_r_imm<ALU_XRA, R_H>, 3, 11, 11, 0x0c },   // 16
		{ &ue::alu_r_imm<ALU_XRA, R_L>, 3, 11, 11, 0x0c },   // 17
		{ &ue::alu_r_imm<ALU_ORA, R_V>, 3, 11, 11, 0x0c },   // 18
		{ &ue::alu_r_imm<ALU_ORA, R_A>, 3, 11, 11, 0x0c },   // 19
		{ &ue::alu_r_imm<ALU_ORA, R_B>, 3, 11, 11, 0x0c },   // 1A
		{ &ue::alu_r_imm<ALU_ORA, R_C>, 3, 11, 11, 0x0c },   // 1B
		{ &ue::alu_r_imm<ALU_ORA, R_D>, 3, 11, 11, 0x0c },   // 1C
		{ &ue::alu_r_imm<ALU_ORA, R_E>, 3, 11, 11, 0x0c },   // 1D
		{ &ue::alu_r_imm<ALU_ORA, R_H>, 3, 11, 11, 0x0c },   // 1E
		{ &ue::alu_r_imm<ALU_ORA, R_L>, 3, 11, 11, 0x0c },   // 1F
		{ &ue::alu_r_imm<ALU_ADDNC, R_V>, 3, 11, 11, 0x0c },   // 20
		{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 3, 11, 11, 0x0c },   // 21
		{ &ue::alu_r_imm<ALU_ADDNC, R_B>, 3, 11, 11, 0x0c },   // 22
		{ &ue::alu_r_imm<ALU_ADDNC, R_C>, 3, 11, 11, 0x0c },   // 23
		{ &ue::alu_r_imm<ALU_ADDNC, R_D>, 3, 11, 11, 0x0c },   // 24
		{ &ue::alu_r_imm<ALU_ADDNC, R_E>, 3, 11, 11, 0x0c },   // 25
		{ &ue::alu_r_imm<ALU_ADDNC, R_H>, 3, 11, 11, 0x0c },   // 26
		{ &ue::alu_r_imm<ALU_ADDNC, R_L>, 3, 11, 11, 0x0c },   // 27
		{ &ue::alu_r_imm<ALU_GT, R_V>, 3, 11, 11, 0x0c },   // 28
		{ &ue::alu_r_imm<ALU_GT, R_A>, 3, 11, 11, 0x0c },   // 29
		{ &ue::alu_r_imm<ALU_GT, R_B>, 3, 11, 11, 0x0c },   // 2A
		{ &ue::alu_r_imm<ALU_GT, R_C>, 3, 11, 11, 0x0c },   // 2B
		{ &ue::alu_r_imm<ALU_GT, R_D>, 3, 11, 11, 0x0c },   // 2C
		{ &ue::alu_r_imm<ALU_GT, R_E>, 3, 11, 11, 0x0c },   // 2D
		{ &ue::alu_r_imm<ALU_GT, R_H>, 3, 11, 11, 0x0c },   // 2E
		{ &ue::alu_r_imm<ALU_GT, R_L>, 3, 11, 11, 0x0c },   // 2F
		{ &ue::alu_r_imm<ALU_SUBNB, R_V>, 3, 11, 11, 0x0c },   // 30
		{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 3, 11, 11, 0x0c },   // 31
		{ &ue::alu_r_imm<ALU_SUBNB, R_B>, 3, 11, 11, 0x0c },   // 32
		{ &ue::alu_r_imm<ALU_SUBNB, R_C>, 3, 11, 11, 0x0c },   // 33
		{ &ue::alu_r_imm<ALU_SUBNB, R_D>, 3, 11, 11, 0x0c },   // 34
		{ &ue::alu_r_imm<ALU_SUBNB, R_E>, 3, 11, 11, 0x0c },   // 35
		{ &ue::alu_r_imm<ALU_SUBNB, R_H>, 3, 11, 11, 0x0c },   // 36
		{ &ue::alu_r_imm<ALU_SUBNB, R_L>, 3, 11, 11, 0x0c },   // 37
		{ &ue::alu_r_imm<ALU_LT, R_V>, 3, 11, 11, 0x0c },   // 38
		{ &ue::alu_r_imm<ALU_LT, R_A>, 3, 11, 11, 0x0c },   // 39
		{ &ue::alu_r_imm<ALU_LT, R_B>, 3, 11, 11, 0x0c },   // 3A
		{ &ue::alu_r_imm<ALU_LT, R_C>, 3, 11, 11, 0x0c },   // 3B
		{ &ue::alu_r_imm<ALU_LT, R_D>, 3, 11, 11, 0x0c },   // 3C
		{ &ue::alu_r_imm<ALU_LT, R_E>, 3, 11, 11, 0x0c },   // 3D
		{ &ue::alu_r_imm<ALU_LT, R_H>, 3, 11, 11, 0x0c },   // 3E
		{ &ue::alu_r_imm<ALU_LT, R_L>, 3, 11, 11, 0x0c },   // 3F
		{ &ue::alu_r_imm<ALU_ADD, R_V>, 3, 11, 11, 0x0c },   // 40
		{ &ue::alu_r_imm<ALU_ADD, R_A>, 3, 11, 11, 0x0c },   // 41
		{ &ue::alu_r_imm<ALU_ADD, R_B>, 3, 11, 11, 0x0c },   // 42
		{ &ue::alu_r_imm<ALU_ADD, R_C>, 3, 11, 11, 0x0c },   // 43
		{ &ue::alu_r_imm<ALU_ADD, R_D>, 3, 11, 11, 0x0c },   // 44
		{ &ue::alu_r_imm<ALU_ADD, R_E>, 3, 11, 11, 0x0c },   // 45
		{ &ue::alu_r_imm<ALU_ADD, R_H>, 3, 11, 11, 0x0c },   // 46
		{ &ue::alu_r_imm<ALU_ADD, R_L>, 3, 11, 11, 0x0c },   // 47
		{ &ue::alu_r_imm<ALU_ONI, R_V>, 3, 11, 11, 0x0c },   // 48
		{ &ue::alu_r_imm<ALU_ONI, R_A>, 3, 11, 11, 0x0c },   // 49
		{ &ue::alu_r_imm<ALU_ONI, R_B>, 3, 11, 11, 0x0c },   // 4A
		{ &ue::alu_r_imm<ALU_ONI, R_C>, 3, 11, 11, 0x0c },   // 4B
		{ &ue::alu_r_imm<ALU_ONI, R_D>, 3, 11, 11, 0x0c },   // 4C
		{ &ue::alu_r_imm<ALU_ONI, R_E>, 3, 11, 11, 0x0c },   // 4D
		{ &ue::alu_r_imm<ALU_ONI, R_H>, 3, 11, 11, 0x0c },   // 4E
		{ &ue::alu_r_imm<ALU_ONI, R_L>, 3, 11, 11, 0x0c },   // 4F
		{ &ue::alu_r_imm<ALU_ADC, R_V>, 3, 11, 11, 0x0c },   // 50
		{ &ue::alu_r_imm<ALU_ADC, R_A>, 3, 11, 11, 0x0c },   // 51
		{ &ue::alu_r_imm<ALU_ADC, R_B>, 3, 11, 11, 0x0c },   // 52
		{ &ue::alu_r_imm<ALU_ADC, R_C>, 3, 11, 11, 0x0c },   // 53
		{ &ue::alu_r_imm<ALU_ADC, R_D>, 3, 11, 11, 0x0c },   // 54
		{ &ue::alu_r_imm<ALU_ADC, R_E>, 3, 11, 11, 0x0c },   // 55
		{ &ue::alu_r_imm<ALU_ADC, R_H>, 3, 11, 11, 0x0c },   // 56
		{ &ue::alu_r_imm<ALU_ADC, R_L>, 3, 11, 11, 0x0c },   // 57
		{ &ue::alu_r_imm<ALU_OFFI, R_V>, 3, 11, 11, 0x0c },   // 58
		{ &ue::alu_r_imm<ALU_OFFI, R_A>, 3, 11, 11, 0x0c },   // 59
		{ &ue::alu_r_imm<ALU_OFFI, R_B>, 3, 11, 11, 0x0c },   // 5A
		{ &ue::alu_r_imm<ALU_OFFI, R_C>, 3, 11, 11, 0x0c },   // 5B
		{ &ue::alu_r_imm<ALU_OFFI, R_D>, 3, 11, 11, 0x0c },   // 5C
		{ &ue::alu_r_imm<ALU_OFFI, R_E>, 3, 11, 11, 0x0c },   // 5D
		{ &ue::alu_r_imm<ALU_OFFI, R_H>, 3, 11, 11, 0x0c },   // 5E
		{ &ue::alu_r_imm<ALU_OFFI, R_L>, 3, 11, 11, 0x0c },   // 5F
		{ &ue::alu_r_imm<ALU_SUB, R_V>, 3, 11, 11, 0x0c },   // 60
		{ &ue::alu_r_imm<ALU_SUB, R_A>, 3, 11, 11, 0x0c },   // 61
		{ &ue::alu_r_imm<ALU_SUB, R_B>, 3, 11, 11, 0x0c },   // 62
		{ &ue::alu_r_imm<ALU_SUB, R_C>, 3, 11, 11, 0x0c },   // 63
		{ &ue::alu_r_imm<ALU_SUB, R_D>, 3, 11, 11, 0x0c },   // 64
		{ &ue::alu_r_imm<ALU_SUB, R_E>, 3, 11, 11, 0x0c },   // 65
		{ &ue::alu_r_imm<ALU_SUB, R_H>, 3, 11, 11, 0x0c },   // 66
		{ &ue::alu_r_imm<ALU_SUB, R_L>, 3, 11, 11, 0x0c },   // 67
		{ &ue::alu_r_imm<ALU_NE, R_V>, 3, 11, 11, 0x0c },   // 68
		{ &ue::alu_r_imm<ALU_NE, R_A>, 3, 11, 11, 0x0c },   // 69
		{ &ue::alu_r_imm<ALU_NE, R_B>, 3, 11, 11, 0x0c },   // 6A
		{ &ue::alu_r_imm<ALU_NE, R_C>, 3, 11, 11, 0x0c },   // 6B
		{ &ue::alu_r_imm<ALU_NE, R_D>, 3, 11, 11, 0x0c },   // 6C
		{ &ue::alu_r_imm<ALU_NE, R_E>, 3, 11, 11, 0x0c },   // 6D
		{ &ue::alu_r_imm<ALU_NE, R_H>, 3, 11, 11, 0x0c },   // 6E
		{ &ue::alu_r_imm<ALU_NE, R_L>, 3, 11, 11, 0x0c },   // 6F
		{ &ue::alu_r_imm<ALU_SBB, R_V>, 3, 11, 11, 0x0c },   // 70
		{ &ue::alu_r_imm<ALU_SBB, R_A>, 3, 11, 11, 0x0c },   // 71
		{ &ue::alu_r_imm<ALU_SBB, R_B>, 3, 11, 11, 0x0c },   // 72
		{ &ue::alu_r_imm<ALU_SBB, R_C>, 3, 11, 11, 0x0c },   // 73
		{ &ue::alu_r_imm<ALU_SBB, R_D>, 3, 11, 11, 0x0c },   // 74
		{ &ue::alu_r_imm<ALU_SBB, R_E>, 3, 11, 11, 0x0c },   // 75
		{ &ue::alu_r_imm<ALU_SBB, R_H>, 3, 11, 11, 0x0c },   // 76
		{ &ue::alu_r_imm<ALU_SBB, R_L>, 3, 11, 11, 0x0c },   // 77
		{ &ue::alu_r_imm<ALU_EQ, R_V>, 3, 11, 11, 0x0c },   // 78
		{ &ue::alu_r_imm<ALU_EQ, R_A>, 3, 11, 11, 0x0c },   // 79
		{ &ue::alu_r_imm<ALU_EQ, R_B>, 3, 11, 11, 0x0c },   // 7A
		{ &ue::alu_r_imm<ALU_EQ, R_C>, 3, 11, 11, 0x0c },   // 7B
		{ &ue::alu_r_imm<ALU_EQ, R_D>, 3, 11, 11, 0x0c },   // 7C
		{ &ue::alu_r_imm<ALU_EQ, R_E>, 3, 11, 11, 0x0c },   // 7D
		{ &ue::alu_r_imm<ALU_EQ, R_H>, 3, 11, 11, 0x0c },   // 7E
		{ &ue::alu_r_imm<ALU_EQ, R_L>, 3, 11, 11, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_sr_imm<ALU_ANA, S_PA>, 3, 17, 17, 0x0c },   // 88
		{ &ue::alu_sr_imm<ALU_ANA, S_PB>, 3, 17, 17, 0x0c },   // 89
		{ &ue::alu_sr_imm<ALU_ANA, S_PC>, 3, 17, 17, 0x0c },   // 8A
		{ &ue::alu_sr_imm<ALU_ANA, S_MKL>, 3, 17, 17, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_sr_imm<ALU_XRA, S_PA>, 3, 17, 17, 0x0c },   // 90
		{ &ue::alu_sr_imm<ALU_XRA, S_PB>, 3, 17, 17, 0x0c },   // 91
		{ &ue::alu_sr_imm<ALU_XRA, S_PC>, 3, 17, 17, 0x0c },   // 92
		{ &ue::alu_sr_imm<ALU_XRA, S_MKL>, 3, 17, 17, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_sr_imm<ALU_ORA, S_PA>, 3, 17, 17, 0x0c },   // 98
		{ &ue::alu_sr_imm<ALU_ORA, S_PB>, 3, 17, 17, 0x0c },   // 99
		{ &ue::alu_sr_imm<ALU_ORA, S_PC>, 3, 17, 17, 0x0c },   // 9A
		{ &ue::alu_sr_imm<ALU_ORA, S_MKL>, 3, 17, 17, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PA>, 3, 17, 17, 0x0c },   // A0
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PB>, 3, 17, 17, 0x0c },   // A1
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PC>, 3, 17, 17, 0x0c },   // A2
		{ &ue::alu_sr_imm<ALU_ADDNC, S_MKL>, 3, 17, 17, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_sr_imm<ALU_GT, S_PA>, 3, 14, 14, 0x0c },   // A8
		{ &ue::alu_sr_imm<ALU_GT, S_PB>, 3, 14, 14, 0x0c },   // A9
		{ &ue::alu_sr_imm<ALU_GT, S_PC>, 3, 14, 14, 0x0c },   // AA
		{ &ue::alu_sr_imm<ALU_GT, S_MKL>, 3, 14, 14, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PA>, 3, 17, 17, 0x0c },   // B0
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PB>, 3, 17, 17, 0x0c },   // B1
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PC>, 3, 17, 17, 0x0c },   // B2
		{ &ue::alu_sr_imm<ALU_SUBNB, S_MKL>, 3, 17, 17, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_sr_imm<ALU_LT, S_PA>, 3, 14, 14, 0x0c },   // B8
		{ &ue::alu_sr_imm<ALU_LT, S_PB>, 3, 14, 14, 0x0c },   // B9
		{ &ue::alu_sr_imm<ALU_LT, S_PC>, 3, 14, 14, 0x0c },   // BA
		{ &ue::alu_sr_imm<ALU_LT, S_MKL>, 3, 14, 14, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_sr_imm<ALU_ADD, S_PA>, 3, 17, 17, 0x0c },   // C0
		{ &ue::alu_sr_imm<ALU_ADD, S_PB>, 3, 17, 17, 0x0c },   // C1
		{ &ue::alu_sr_imm<ALU_ADD, S_PC>, 3, 17, 17, 0x0c },   // C2
		{ &ue::alu_sr_imm<ALU_ADD, S_MKL>, 3, 17, 17, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_sr_imm<ALU_ONI, S_PA>, 3, 14, 14, 0x0c },   // C8
		{ &ue::alu_sr_imm<ALU_ONI, S_PB>, 3, 14, 14, 0x0c },   // C9
		{ &ue::alu_sr_imm<ALU_ONI, S_PC>, 3, 14, 14, 0x0c },   // CA
		{ &ue::alu_sr_imm<ALU_ONI, S_MKL>, 3, 14, 14, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_sr_imm<ALU_ADC, S_PA>, 3, 17, 17, 0x0c },   // D0
		{ &ue::alu_sr_imm<ALU_ADC, S_PB>, 3, 17, 17, 0x0c },   // D1
		{ &ue::alu_sr_imm<ALU_ADC, S_PC>, 3, 17, 17, 0x0c },   // D2
		{ &ue::alu_sr_imm<ALU_ADC, S_MKL>, 3, 17, 17, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_sr_imm<ALU_OFFI, S_PA>, 3, 14, 14, 0x0c },   // D8
		{ &ue::alu_sr_imm<ALU_OFFI, S_PB>, 3, 14, 14, 0x0c },   // D9
		{ &ue::alu_sr_imm<ALU_OFFI, S_PC>, 3, 14, 14, 0x0c },   // DA
		{ &ue::alu_sr_imm<ALU_OFFI, S_MKL>, 3, 14, 14, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_sr_imm<ALU_SUB, S_PA>, 3, 17, 17, 0x0c },   // E0
		{ &ue::alu_sr_imm<ALU_SUB, S_PB>, 3, 17, 17, 0x0c },   // E1
		{ &ue::alu_sr_imm<ALU_SUB, S_PC>, 3, 17, 17, 0x0c },   // E2
		{ &ue::alu_sr_imm<ALU_SUB, S_MKL>, 3, 17, 17, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_sr_imm<ALU_NE, S_PA>, 3, 14, 14, 0x0c },   // E8
		{ &ue::alu_sr_imm<ALU_NE, S_PB>, 3, 14, 14, 0x0c },   // E9
		{ &ue::alu_sr_imm<ALU_NE, S_PC>, 3, 14, 14, 0x0c },   // EA
		{ &ue::alu_sr_imm<ALU_NE, S_MKL>, 3, 14, 14, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_sr_imm<ALU_SBB, S_PA>, 3, 17, 17, 0x0c },   // F0
		{ &ue::alu_sr_imm<ALU_SBB, S_PB>, 3, 17, 17, 0x0c },   // F1
		{ &ue::alu_sr_imm<ALU_SBB, S_PC>, 3, 17, 17, 0x0c },   // F2
		{ &ue::alu_sr_imm<ALU_SBB, S_MKL>, 3, 17, 17, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_sr_imm<ALU_EQ, S_PA>, 3, 14, 14, 0x0c },   // F8
		{ &ue::alu_sr_imm<ALU_EQ, S_PB>, 3, 14, 14, 0x0c },   // F9
		{ &ue::alu_sr_imm<ALU_EQ, S_PC>, 3, 14, 14, 0x0c },   // FA
		{ &ue::alu_sr_imm<ALU_EQ, S_MKL>, 3, 14, 14, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::spair<P_SP>, 4, 20, 20, 0x0c },   // 0E
		{ &ue::lpair<P_SP>, 4, 20, 20, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::spair<P_BC>, 4, 20, 20, 0x0c },   // 1E
		{ &ue::lpair<P_BC>, 4, 20, 20, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::spair<P_DE>, 4, 20, 20, 0x0c },   // 2E
		{ &ue::lpair<P_DE>, 4, 20, 20, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::spair<P_HL>, 4, 20, 20, 0x0c },   // 3E
		{ &ue::lpair<P_HL>, 4, 20, 20, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::mov_r_mem<R_V>, 4, 17, 17, 0x0c },   // 68
		{ &ue::mov_r_mem<R_A>, 4, 17, 17, 0x0c },   // 69
		{ &ue::mov_r_mem<R_B>, 4, 17, 17, 0x0c },   // 6A
		{ &ue::mov_r_mem<R_C>, 4, 17, 17, 0x0c },   // 6B
		{ &ue::mov_r_mem<R_D>, 4, 17, 17, 0x0c },   // 6C
		{ &ue::mov_r_mem<R_E>, 4, 17, 17, 0x0c },   // 6D
		{ &ue::mov_r_mem<R_H>, 4, 17, 17, 0x0c },   // 6E
		{ &ue::mov_r_mem<R_L>, 4, 17, 17, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::mov_mem_r<R_V>, 4, 17, 17, 0x0c },   // 78
		{ &ue::mov_mem_r<R_A>, 4, 17, 17, 0x0c },   // 79
		{ &ue::mov_mem_r<R_B>, 4, 17, 17, 0x0c },   // 7A
		{ &ue::mov_mem_r<R_C>, 4, 17, 17, 0x0c },   // 7B
		{ &ue::mov_mem_r<R_D>, 4, 17, 17, 0x0c },   // 7C
		{ &ue::mov_mem_r<R_E>, 4, 17, 17, 0x0c },   // 7D
		{ &ue::mov_mem_r<R_H>, 4, 17, 17, 0x0c },   // 7E
		{ &ue::mov_mem_r<R_L>, 4, 17, 17, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_x<ALU_ANA, M_BC>, 2, 11, 11, 0x0c },   // 89
		{ &ue::alu_x<ALU_ANA, M_DE>, 2, 11, 11, 0x0c },   // 8A
		{ &ue::alu_x<ALU_ANA, M_HL>, 2, 11, 11, 0x0c },   // 8B
		{ &ue::alu_x<ALU_ANA, M_DE_INC>, 2, 11, 11, 0x0c },   // 8C
		{ &ue::alu_x<ALU_ANA, M_HL_INC>, 2, 11, 11, 0x0c },   // 8D
		{ &ue::alu_x<ALU_ANA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 8E
		{ &ue::alu_x<ALU_ANA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_x<ALU_XRA, M_BC>, 2, 11, 11, 0x0c },   // 91
		{ &ue::alu_x<ALU_XRA, M_DE>, 2, 11, 11, 0x0c },   // 92
		{ &ue::alu_x<ALU_XRA, M_HL>, 2, 11, 11, 0x0c },   // 93
		{ &ue::alu_x<ALU_XRA, M_DE_INC>, 2, 11, 11, 0x0c },   // 94
		{ &ue::alu_x<ALU_XRA, M_HL_INC>, 2, 11, 11, 0x0c },   // 95
		{ &ue::alu_x<ALU_XRA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 96
		{ &ue::alu_x<ALU_XRA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_x<ALU_ORA, M_BC>, 2, 11, 11, 0x0c },   // 99
		{ &ue::alu_x<ALU_ORA, M_DE>, 2, 11, 11, 0x0c },   // 9A
		{ &ue::alu_x<ALU_ORA, M_HL>, 2, 11, 11, 0x0c },   // 9B
		{ &ue::alu_x<ALU_ORA, M_DE_INC>, 2, 11, 11, 0x0c },   // 9C
		{ &ue::alu_x<ALU_ORA, M_HL_INC>, 2, 11, 11, 0x0c },   // 9D
		{ &ue::alu_x<ALU_ORA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 9E
		{ &ue::alu_x<ALU_ORA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_x<ALU_ADDNC, M_BC>, 2, 11, 11, 0x0c },   // A1
		{ &ue::alu_x<ALU_ADDNC, M_DE>, 2, 11, 11, 0x0c },   // A2
		{ &ue::alu_x<ALU_ADDNC, M_HL>, 2, 11, 11, 0x0c },   // A3
		{ &ue::alu_x<ALU_ADDNC, M_DE_INC>, 2, 11, 11, 0x0c },   // A4
		{ &ue::alu_x<ALU_ADDNC, M_HL_INC>, 2, 11, 11, 0x0c },   // A5
		{ &ue::alu_x<ALU_ADDNC, M_DE_DEC>, 2, 11, 11, 0x0c },   // A6
		{ &ue::alu_x<ALU_ADDNC, M_HL_DEC>, 2, 11, 11, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_x<ALU_GT, M_BC>, 2, 11, 11, 0x0c },   // A9
		{ &ue::alu_x<ALU_GT, M_DE>, 2, 11, 11, 0x0c },   // AA
		{ &ue::alu_x<ALU_GT, M_HL>, 2, 11, 11, 0x0c },   // AB
		{ &ue::alu_x<ALU_GT, M_DE_INC>, 2, 11, 11, 0x0c },   // AC
		{ &ue::alu_x<ALU_GT, M_HL_INC>, 2, 11, 11, 0x0c },   // AD
		{ &ue::alu_x<ALU_GT, M_DE_DEC>, 2, 11, 11, 0x0c },   // AE
		{ &ue::alu_x<ALU_GT, M_HL_DEC>, 2, 11, 11, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_x<ALU_SUBNB, M_BC>, 2, 11, 11, 0x0c },   // B1
		{ &ue::alu_x<ALU_SUBNB, M_DE>, 2, 11, 11, 0x0c },   // B2
		{ &ue::alu_x<ALU_SUBNB, M_HL>, 2, 11, 11, 0x0c },   // B3
		{ &ue::alu_x<ALU_SUBNB, M_DE_INC>, 2, 11, 11, 0x0c },   // B4
		{ &ue::alu_x<ALU_SUBNB, M_HL_INC>, 2, 11, 11, 0x0c },   // B5
		{ &ue::alu_x<ALU_SUBNB, M_DE_DEC>, 2, 11, 11, 0x0c },   // B6
		{ &ue::alu_x<ALU_SUBNB, M_HL_DEC>, 2, 11, 11, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_x<ALU_LT, M_BC>, 2, 11, 11, 0x0c },   // B9
		{ &ue::alu_x<ALU_LT, M_DE>, 2, 11, 11, 0x0c },   // BA
		{ &ue::alu_x<ALU_LT, M_HL>, 2, 11, 11, 0x0c },   // BB
		{ &ue::alu_x<ALU_LT, M_DE_INC>, 2, 11, 11, 0x0c },   // BC
		{ &ue::alu_x<ALU_LT, M_HL_INC>, 2, 11, 11, 0x0c },   // BD
		{ &ue::alu_x<ALU_LT, M_DE_DEC>, 2, 11, 11, 0x0c },   // BE
		{ &ue::alu_x<ALU_LT, M_HL_DEC>, 2, 11, 11, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_x<ALU_ADD, M_BC>, 2, 11, 11, 0x0c },   // C1
		{ &ue::alu_x<ALU_ADD, M_DE>, 2, 11, 11, 0x0c },   // C2
		{ &ue::alu_x<ALU_ADD, M_HL>, 2, 11, 11, 0x0c },   // C3
		{ &ue::alu_x<ALU_ADD, M_DE_INC>, 2, 11, 11, 0x0c },   // C4
		{ &ue::alu_x<ALU_ADD, M_HL_INC>, 2, 11, 11, 0x0c },   // C5
		{ &ue::alu_x<ALU_ADD, M_DE_DEC>, 2, 11, 11, 0x0c },   // C6
		{ &ue::alu_x<ALU_ADD, M_HL_DEC>, 2, 11, 11, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_x<ALU_ONA, M_BC>, 2, 11, 11, 0x0c },   // C9
		{ &ue::alu_x<ALU_ONA, M_DE>, 2, 11, 11, 0x0c },   // CA
		{ &ue::alu_x<ALU_ONA, M_HL>, 2, 11, 11, 0x0c },   // CB
		{ &ue::alu_x<ALU_ONA, M_DE_INC>, 2, 11, 11, 0x0c },   // CC
		{ &ue::alu_x<ALU_ONA, M_HL_INC>, 2, 11, 11, 0x0c },   // CD
		{ &ue::alu_x<ALU_ONA, M_DE_DEC>, 2, 11, 11, 0x0c },   // CE
		{ &ue::alu_x<ALU_ONA, M_HL_DEC>, 2, 11, 11, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_x<ALU_ADCX, M_BC>, 2, 11, 11, 0x0c },   // D1
		{ &ue::alu_x<ALU_ADCX, M_DE>, 2, 11, 11, 0x0c },   // D2
		{ &ue::alu_x<ALU_ADCX, M_HL>, 2, 11, 11, 0x0c },   // D3
		{ &ue::alu_x<ALU_ADCX, M_DE_INC>, 2, 11, 11, 0x0c },   // D4
		{ &ue::alu_x<ALU_ADCX, M_HL_INC>, 2, 11, 11, 0x0c },   // D5
		{ &ue::alu_x<ALU_ADCX, M_DE_DEC>, 2, 11, 11, 0x0c },   // D6
		{ &ue::alu_x<ALU_ADCX, M_HL_DEC>, 2, 11, 11, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_x<ALU_OFFA, M_BC>, 2, 11, 11, 0x0c },   // D9
		{ &ue::alu_x<ALU_OFFA, M_DE>, 2, 11, 11, 0x0c },   // DA
		{ &ue::alu_x<ALU_OFFA, M_HL>, 2, 11, 11, 0x0c },   // DB
		{ &ue::alu_x<ALU_OFFA, M_DE_INC>, 2, 11, 11, 0x0c },   // DC
		{ &ue::alu_x<ALU_OFFA, M_HL_INC>, 2, 11, 11, 0x0c },   // DD
		{ &ue::alu_x<ALU_OFFA, M_DE_DEC>, 2, 11, 11, 0x0c },   // DE
		{ &ue::alu_x<ALU_OFFA, M_HL_DEC>, 2, 11, 11, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_x<ALU_SUB, M_BC>, 2, 11, 11, 0x0c },   // E1
		{ &ue::alu_x<ALU_SUB, M_DE>, 2, 11, 11, 0x0c },   // E2
		{ &ue::alu_x<ALU_SUB, M_HL>, 2, 11, 11, 0x0c },   // E3
		{ &ue::alu_x<ALU_SUB, M_DE_INC>, 2, 11, 11, 0x0c },   // E4
		{ &ue::alu_x<ALU_SUB, M_HL_INC>, 2, 11, 11, 0x0c },   // E5
		{ &ue::alu_x<ALU_SUB, M_DE_DEC>, 2, 11, 11, 0x0c },   // E6
		{ &ue::alu_x<ALU_SUB, M_HL_DEC>, 2, 11, 11, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_x<ALU_NE, M_BC>, 2, 11, 11, 0x0c },   // E9
		{ &ue::alu_x<ALU_NE, M_DE>, 2, 11, 11, 0x0c },   // EA
		{ &ue::alu_x<ALU_NE, M_HL>, 2, 11, 11, 0x0c },   // EB
		{ &ue::alu_x<ALU_NE, M_DE_INC>, 2, 11, 11, 0x0c },   // EC
		{ &ue::alu_x<ALU_NE, M_HL_INC>, 2, 11, 11, 0x0c },   // ED
		{ &ue::alu_x<ALU_NE, M_DE_DEC>, 2, 11, 11, 0x0c },   // EE
		{ &ue::alu_x<ALU_NE, M_HL_DEC>, 2, 11, 11, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_x<ALU_SBB, M_BC>, 2, 11, 11, 0x0c },   // F1
		{ &ue::alu_x<ALU_SBB, M_DE>, 2, 11, 11, 0x0c },   // F2
		{ &ue::alu_x<ALU_SBB, M_HL>, 2, 11, 11, 0x0c },   // F3
		{ &ue::alu_x<ALU_SBB, M_DE_INC>, 2, 11, 11, 0x0c },   // F4
		{ &ue::alu_x<ALU_SBB, M_HL_INC>, 2, 11, 11, 0x0c },   // F5
		{ &ue::alu_x<ALU_SBB, M_DE_DEC>, 2, 11, 11, 0x0c },   // F6
		{ &ue::alu_x<ALU_SBB, M_HL_DEC>, 2, 11, 11, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_x<ALU_EQ, M_BC>, 2, 11, 11, 0x0c },   // F9
		{ &ue::alu_x<ALU_EQ, M_DE>, 2, 11, 11, 0x0c },   // FA
		{ &ue::alu_x<ALU_EQ, M_HL>, 2, 11, 11, 0x0c },   // FB
		{ &ue::alu_x<ALU_EQ, M_DE_INC>, 2, 11, 11, 0x0c },   // FC
		{ &ue::alu_x<ALU_EQ, M_HL_INC>, 2, 11, 11, 0x0c },   // FD
		{ &ue::alu_x<ALU_EQ, M_DE_DEC>, 2, 11, 11, 0x0c },   // FE
		{ &ue::alu_x<ALU_EQ, M_HL_DEC>, 2, 11, 11, 0x0c },   // FF
	},
	{   // prefix 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_w<ALU_ANA>, 3, 14, 14, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_w<ALU_XRA>, 3, 14, 14, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_w<ALU_ORA>, 3, 14, 14, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_w<ALU_ADDNC>, 3, 14, 14, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_w<ALU_GT>, 3, 14, 14, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_w<ALU_SUBNB>, 3, 14, 14, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_w<ALU_LT>, 3, 14, 14, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_w<ALU_ADD>, 3, 14, 14, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_w<ALU_ONA>, 3, 14, 14, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_w<ALU_ADC>, 3, 14, 14, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_w<ALU_OFFA>, 3, 14, 14, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_w<ALU_SUB>, 3, 14, 14, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_w<ALU_NE>, 3, 14, 14, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_w<ALU_SBB>, 3, 14, 14, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_w<ALU_EQ>, 3, 14, 14, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
};

upd7810_device::opcode_entry const upd7810_device::s_78c05_prefix[7][256] = {
	{   // prefix 48
		{ &ue::skit<INTF0, true>, 2, 8, 8, 0x0c },   // 00
		{ &ue::skit<INTFT0, true>, 2, 8, 8, 0x0c },   // 01
		{ &ue::skit<INTF1, true>, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::skit<INTFST, true>, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::sk_flag<CY, true>, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::sk_flag<Z, true>, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::push_pair<P_VA>, 2, 17, 17, 0x0c },   // 0E
		{ &ue::pop_pair<P_VA>, 2, 14, 14, 0x0c },   // 0F
		{ &ue::sknit_f0, 2, 8, 8, 0x0c },   // 10
		{ &ue::skit<INTFT0, false>, 2, 8, 8, 0x0c },   // 11
		{ &ue::skit<INTF1, false>, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::skit<INTFST, false>, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::sk_flag<CY, false>, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::sk_flag<Z, false>, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::push_pair<P_BC>, 2, 17, 17, 0x0c },   // 1E
		{ &ue::pop_pair<P_BC>, 2, 14, 14, 0x0c },   // 1F
		{ &ue::ei, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::di, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::clc, 2, 8, 8, 0x0c },   // 2A
		{ &ue::stc, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::log_pex, 2, 11, 11, 0x0c },   // 2D
		{ &ue::push_pair<P_DE>, 2, 17, 17, 0x0c },   // 2E
		{ &ue::pop_pair<P_DE>, 2, 14, 14, 0x0c },   // 2F
		{ &ue::shift<SH_RLL, R_A>, 2, 8, 8, 0x0c },   // 30
		{ &ue::shift<SH_RLR, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::rld, 2, 17, 17, 0x0c },   // 38
		{ &ue::rrd, 2, 17, 17, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::log_per, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::push_pair<P_HL>, 2, 17, 17, 0x0c },   // 3E
		{ &ue::pop_pair<P_HL>, 2, 14, 14, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::mov_a_sr<S_PA>, 2, 10, 10, 0x0c },   // C0
		{ &ue::mov_a_sr<S_PB>, 2, 10, 10, 0x0c },   // C1
		{ &ue::mov_a_sr<S_PC>, 2, 10, 10, 0x0c },   // C2
		{ &ue::mov_a_sr<S_MKL>, 2, 10, 10, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 10, 10, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::mov_sr_a<S_PA>, 2, 10, 10, 0x0c },   // C0
		{ &ue::mov_sr_a<S_PB>, 2, 10, 10, 0x0c },   // C1
		{ &ue::mov_sr_a<S_PC>, 2, 10, 10, 0x0c },   // C2
		{ &ue::mov_sr_a<S_MKL>, 2, 10, 10, 0x0c },   // C3
		{ &ue::mov_sr_a<S_MB>, 2, 10, 10, 0x0c },   // C4
		{ &ue::mov_sr_a<S_MC>, 2, 10, 10, 0x0c },   // C5
		{ &ue::mov_sr_a<S_TM0>, 2, 10, 10, 0x0c },   // C6
		{ &ue::mov_sr_a<S_TM1>, 2, 10, 10, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 10, 10, 0x0c },   // C8
		{ &ue::mov_sr_a<S_TMM>, 2, 10, 10, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 8, 8, 0x0c },   // 89
		{ &ue::alu_r_r<ALU_ANA, R_A, R_B>, 2, 8, 8, 0x0c },   // 8A
		{ &ue::alu_r_r<ALU_ANA, R_A, R_C>, 2, 8, 8, 0x0c },   // 8B
		{ &ue::alu_r_r<ALU_ANA, R_A, R_D>, 2, 8, 8, 0x0c },   // 8C
		{ &ue::alu_r_r<ALU_ANA, R_A, R_E>, 2, 8, 8, 0x0c },   // 8D
		{ &ue::alu_r_r<ALU_ANA, R_A, R_H>, 2, 8, 8, 0x0c },   // 8E
		{ &ue::alu_r_r<ALU_ANA, R_A, R_L>, 2, 8, 8, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 8, 8, 0x0c },   // 91
		{ &ue::alu_r_r<ALU_XRA, R_A, R_B>, 2, 8, 8, 0x0c },   // 92
		{ &ue::alu_r_r<ALU_XRA, R_A, R_C>, 2, 8, 8, 0x0c },   // 93
		{ &ue::alu_r_r<ALU_XRA, R_A, R_D>, 2, 8, 8, 0x0c },   // 94
		{ &ue::alu_r_r<ALU_XRA, R_A, R_E>, 2, 8, 8, 0x0c },   // 95
		{ &ue::alu_r_r<ALU_XRA, R_A, R_H>, 2, 8, 8, 0x0c },   // 96
		{ &ue::alu_r_r<ALU_XRA, R_A, R_L>, 2, 8, 8, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 8, 8, 0x0c },   // 99
		{ &ue::alu_r_r<ALU_ORA, R_A, R_B>, 2, 8, 8, 0x0c },   // 9A
		{ &ue::alu_r_r<ALU_ORA, R_A, R_C>, 2, 8, 8, 0x0c },   // 9B
		{ &ue::alu_r_r<ALU_ORA, R_A, R_D>, 2, 8, 8, 0x0c },   // 9C
		{ &ue::alu_r_r<ALU_ORA, R_A, R_E>, 2, 8, 8, 0x0c },   // 9D
		{ &ue::alu_r_r<ALU_ORA, R_A, R_H>, 2, 8, 8, 0x0c },   // 9E
		{ &ue::alu_r_r<ALU_ORA, R_A, R_L>, 2, 8, 8, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 8, 8, 0x0c },   // A1
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_B>, 2, 8, 8, 0x0c },   // A2
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_C>, 2, 8, 8, 0x0c },   // A3
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_D>, 2, 8, 8, 0x0c },   // A4
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_E>, 2, 8, 8, 0x0c },   // A5
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_H>, 2, 8, 8, 0x0c },   // A6
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_L>, 2, 8, 8, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 8, 8, 0x0c },   // A9
		{ &ue::alu_r_r<ALU_GT, R_A, R_B>, 2, 8, 8, 0x0c },   // AA
		{ &ue::alu_r_r<ALU_GT, R_A, R_C>, 2, 8, 8, 0x0c },   // AB
		{ &ue::alu_r_r<ALU_GT, R_A, R_D>, 2, 8, 8, 0x0c },   // AC
		{ &ue::alu_r_r<ALU_GT, R_A, R_E>, 2, 8, 8, 0x0c },   // AD
		{ &ue::alu_r_r<ALU_GT, R_A, R_H>, 2, 8, 8, 0x0c },   // AE
		{ &ue::alu_r_r<ALU_GT, R_A, R_L>, 2, 8, 8, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 8, 8, 0x0c },   // B1
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_B>, 2, 8, 8, 0x0c },   // B2
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_C>, 2, 8, 8, 0x0c },   // B3
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_D>, 2, 8, 8, 0x0c },   // B4
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_E>, 2, 8, 8, 0x0c },   // B5
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_H>, 2, 8, 8, 0x0c },   // B6
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_L>, 2, 8, 8, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 8, 8, 0x0c },   // B9
		{ &ue::alu_r_r<ALU_LT, R_A, R_B>, 2, 8, 8, 0x0c },   // BA
		{ &ue::alu_r_r<ALU_LT, R_A, R_C>, 2, 8, 8, 0x0c },   // BB
		{ &ue::alu_r_r<ALU_LT, R_A, R_D>, 2, 8, 8, 0x0c },   // BC
		{ &ue::alu_r_r<ALU_LT, R_A, R_E>, 2, 8, 8, 0x0c },   // BD
		{ &ue::alu_r_r<ALU_LT, R_A, R_H>, 2, 8, 8, 0x0c },   // BE
		{ &ue::alu_r_r<ALU_LT, R_A, R_L>, 2, 8, 8, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 8, 8, 0x0c },   // C1
		{ &ue::alu_r_r<ALU_ADD, R_A, R_B>, 2, 8, 8, 0x0c },   // C2
		{ &ue::alu_r_r<ALU_ADD, R_A, R_C>, 2, 8, 8, 0x0c },   // C3
		{ &ue::alu_r_r<ALU_ADD, R_A, R_D>, 2, 8, 8, 0x0c },   // C4
		{ &ue::alu_r_r<ALU_ADD, R_A, R_E>, 2, 8, 8, 0x0c },   // C5
		{ &ue::alu_r_r<ALU_ADD, R_A, R_H>, 2, 8, 8, 0x0c },   // C6
		{ &ue::alu_r_r<ALU_ADD, R_A, R_L>, 2, 8, 8, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_r_r<ALU_ONA, R_A, R_A>, 2, 8, 8, 0x0c },   // C9
		{ &ue::alu_r_r<ALU_ONA, R_A, R_B>, 2, 8, 8, 0x0c },   // CA
		{ &ue::alu_r_r<ALU_ONA, R_A, R_C>, 2, 8, 8, 0x0c },   // CB
		{ &ue::alu_r_r<ALU_ONA, R_A, R_D>, 2, 8, 8, 0x0c },   // CC
		{ &ue::alu_r_r<ALU_ONA, R_A, R_E>, 2, 8, 8, 0x0c },   // CD
		{ &ue::alu_r_r<ALU_ONA, R_A, R_H>, 2, 8, 8, 0x0c },   // CE
		{ &ue::alu_r_r<ALU_ONA, R_A, R_L>, 2, 8, 8, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 8, 8, 0x0c },   // D1
		{ &ue::alu_r_r<ALU_ADC, R_A, R_B>, 2, 8, 8, 0x0c },   // D2
		{ &ue::alu_r_r<ALU_ADC, R_A, R_C>, 2, 8, 8, 0x0c },   // D3
		{ &ue::alu_r_r<ALU_ADC, R_A, R_D>, 2, 8, 8, 0x0c },   // D4
		{ &ue::alu_r_r<ALU_ADC, R_A, R_E>, 2, 8, 8, 0x0c },   // D5
		{ &ue::alu_r_r<ALU_ADC, R_A, R_H>, 2, 8, 8, 0x0c },   // D6
		{ &ue::alu_r_r<ALU_ADC, R_A, R_L>, 2, 8, 8, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_A>, 2, 8, 8, 0x0c },   // D9
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_B>, 2, 8, 8, 0x0c },   // DA
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_C>, 2, 8, 8, 0x0c },   // DB
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_D>, 2, 8, 8, 0x0c },   // DC
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_E>, 2, 8, 8, 0x0c },   // DD
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_H>, 2, 8, 8, 0x0c },   // DE
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_L>, 2, 8, 8, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 8, 8, 0x0c },   // E1
		{ &ue::alu_r_r<ALU_SUB, R_A, R_B>, 2, 8, 8, 0x0c },   // E2
		{ &ue::alu_r_r<ALU_SUB, R_A, R_C>, 2, 8, 8, 0x0c },   // E3
		{ &ue::alu_r_r<ALU_SUB, R_A, R_D>, 2, 8, 8, 0x0c },   // E4
		{ &ue::alu_r_r<ALU_SUB, R_A, R_E>, 2, 8, 8, 0x0c },   // E5
		{ &ue::alu_r_r<ALU_SUB, R_A, R_H>, 2, 8, 8, 0x0c },   // E6
		{ &ue::alu_r_r<ALU_SUB, R_A, R_L>, 2, 8, 8, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 8, 8, 0x0c },   // E9
		{ &ue::alu_r_r<ALU_NE, R_A, R_B>, 2, 8, 8, 0x0c },   // EA
		{ &ue::alu_r_r<ALU_NE, R_A, R_C>, 2, 8, 8, 0x0c },   // EB
		{ &ue::alu_r_r<ALU_NE, R_A, R_D>, 2, 8, 8, 0x0c },   // EC
		{ &ue::alu_r_r<ALU_NE, R_A, R_E>, 2, 8, 8, 0x0c },   // ED
		{ &ue::alu_r_r<ALU_NE, R_A, R_H>, 2, 8, 8, 0x0c },   // EE
		{ &ue::alu_r_r<ALU_NE, R_A, R_L>, 2, 8, 8, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 8, 8, 0x0c },   // F1
		{ &ue::alu_r_r<ALU_SBB, R_A, R_B>, 2, 8, 8, 0x0c },   // F2
		{ &ue::alu_r_r<ALU_SBB, R_A, R_C>, 2, 8, 8, 0x0c },   // F3
		{ &ue::alu_r_r<ALU_SBB, R_A, R_D>, 2, 8, 8, 0x0c },   // F4
		{ &ue::alu_r_r<ALU_SBB, R_A, R_E>, 2, 8, 8, 0x0c },   // F5
		{ &ue::alu_r_r<ALU_SBB, R_A, R_H>, 2, 8, 8, 0x0c },   // F6
		{ &ue::alu_r_r<ALU_SBB, R_A, R_L>, 2, 8, 8, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 8, 8, 0x0c },   // F9
		{ &ue::alu_r_r<ALU_EQ, R_A, R_B>, 2, 8, 8, 0x0c },   // FA
		{ &ue::alu_r_r<ALU_EQ, R_A, R_C>, 2, 8, 8, 0x0c },   // FB
		{ &ue::alu_r_r<ALU_EQ, R_A, R_D>, 2, 8, 8, 0x0c },   // FC
		{ &ue::alu_r_r<ALU_EQ, R_A, R_E>, 2, 8, 8, 0x0c },   // FD
		{ &ue::alu_r_r<ALU_EQ, R_A, R_H>, 2, 8, 8, 0x0c },   // FE
		{ &ue::alu_r_r<ALU_EQ, R_A, R_L>, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::alu_r_imm<ALU_ANA, R_A>, 3, 11, 11, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::alu_r_imm<ALU_XRA, R_A>, 3, 11, 11, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::alu_r_imm<ALU_ORA, R_A>, 3, 11, 11, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 3, 11, 11, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::alu_r_imm<ALU_GT, R_A>, 3, 11, 11, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 3, 11, 11, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 3, 8, 8, 0x0c },   // 38
		{ &ue::alu_r_imm<ALU_LT, R_A>, 3, 11, 11, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::alu_r_imm<ALU_ADD, R_A>, 3, 11, 11, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::alu_r_imm<ALU_ONI, R_A>, 3, 11, 11, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 3, 8, 8, 0x0c },   // 50
		{ &ue::alu_r_imm<ALU_ADC, R_A>, 3, 11, 11, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 3, 8, 8, 0x0c },   // 58
		{ &ue::alu_r_imm<ALU_OFFI, R_A>, 3, 11, 11, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::alu_r_imm<ALU_SUB, R_A>, 3, 11, 11, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::alu_r_imm<ALU_NE, R_A>, 3, 11, 11, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::alu_r_imm<ALU_SBB, R_A>, 3, 11, 11, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::alu_r_imm<ALU_EQ, R_A>, 3, 11, 11, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_sr_imm<ALU_ANA, S_PA>, 3, 17, 17, 0x0c },   // 88
		{ &ue::alu_sr_imm<ALU_ANA, S_PB>, 3, 17, 17, 0x0c },   // 89
		{ &ue::alu_sr_imm<ALU_ANA, S_PC>, 3, 17, 17, 0x0c },   // 8A
		{ &ue::alu_sr_imm<ALU_ANA, S_MKL>, 3, 17, 17, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_sr_imm<ALU_XRA, S_PA>, 3, 17, 17, 0x0c },   // 90
		{ &ue::alu_sr_imm<ALU_XRA, S_PB>, 3, 17, 17, 0x0c },   // 91
		{ &ue::alu_sr_imm<ALU_XRA, S_PC>, 3, 17, 17, 0x0c },   // 92
		{ &ue::alu_sr_imm<ALU_XRA, S_MKL>, 3, 17, 17, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_sr_imm<ALU_ORA, S_PA>, 3, 17, 17, 0x0c },   // 98
		{ &ue::alu_sr_imm<ALU_ORA, S_PB>, 3, 17, 17, 0x0c },   // 99
		{ &ue::alu_sr_imm<ALU_ORA, S_PC>, 3, 17, 17, 0x0c },   // 9A
		{ &ue::alu_sr_imm<ALU_ORA, S_MKL>, 3, 17, 17, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PA>, 3, 17, 17, 0x0c },   // A0
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PB>, 3, 17, 17, 0x0c },   // A1
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PC>, 3, 17, 17, 0x0c },   // A2
		{ &ue::alu_sr_imm<ALU_ADDNC, S_MKL>, 3, 17, 17, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_sr_imm<ALU_GT, S_PA>, 3, 14, 14, 0x0c },   // A8
		{ &ue::alu_sr_imm<ALU_GT, S_PB>, 3, 14, 14, 0x0c },   // A9
		{ &ue::alu_sr_imm<ALU_GT, S_PC>, 3, 14, 14, 0x0c },   // AA
		{ &ue::alu_sr_imm<ALU_GT, S_MKL>, 3, 14, 14, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PA>, 3, 17, 17, 0x0c },   // B0
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PB>, 3, 17, 17, 0x0c },   // B1
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PC>, 3, 17, 17, 0x0c },   // B2
		{ &ue::alu_sr_imm<ALU_SUBNB, S_MKL>, 3, 17, 17, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_sr_imm<ALU_LT, S_PA>, 3, 14, 14, 0x0c },   // B8
		{ &ue::alu_sr_imm<ALU_LT, S_PB>, 3, 14, 14, 0x0c },   // B9
		{ &ue::alu_sr_imm<ALU_LT, S_PC>, 3, 14, 14, 0x0c },   // BA
		{ &ue::alu_sr_imm<ALU_LT, S_MKL>, 3, 14, 14, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_sr_imm<ALU_ADD, S_PA>, 3, 17, 17, 0x0c },   // C0
		{ &ue::alu_sr_imm<ALU_ADD, S_PB>, 3, 17, 17, 0x0c },   // C1
		{ &ue::alu_sr_imm<ALU_ADD, S_PC>, 3, 17, 17, 0x0c },   // C2
		{ &ue::alu_sr_imm<ALU_ADD, S_MKL>, 3, 17, 17, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_sr_imm<ALU_ONI, S_PA>, 3, 14, 14, 0x0c },   // C8
		{ &ue::alu_sr_imm<ALU_ONI, S_PB>, 3, 14, 14, 0x0c },   // C9
		{ &ue::alu_sr_imm<ALU_ONI, S_PC>, 3, 14, 14, 0x0c },   // CA
		{ &ue::alu_sr_imm<ALU_ONI, S_MKL>, 3, 14, 14, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_sr_imm<ALU_ADC, S_PA>, 3, 17, 17, 0x0c },   // D0
		{ &ue::alu_sr_imm<ALU_ADC, S_PB>, 3, 17, 17, 0x0c },   // D1
		{ &ue::alu_sr_imm<ALU_ADC, S_PC>, 3, 17, 17, 0x0c },   // D2
		{ &ue::alu_sr_imm<ALU_ADC, S_MKL>, 3, 17, 17, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_sr_imm<ALU_OFFI, S_PA>, 3, 14, 14, 0x0c },   // D8
		{ &ue::alu_sr_imm<ALU_OFFI, S_PB>, 3, 14, 14, 0x0c },   // D9
		{ &ue::alu_sr_imm<ALU_OFFI, S_PC>, 3, 14, 14, 0x0c },   // DA
		{ &ue::alu_sr_imm<ALU_OFFI, S_MKL>, 3, 14, 14, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_sr_imm<ALU_SUB, S_PA>, 3, 17, 17, 0x0c },   // E0
		{ &ue::alu_sr_imm<ALU_SUB, S_PB>, 3, 17, 17, 0x0c },   // E1
		{ &ue::alu_sr_imm<ALU_SUB, S_PC>, 3, 17, 17, 0x0c },   // E2
		{ &ue::alu_sr_imm<ALU_SUB, S_MKL>, 3, 17, 17, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_sr_imm<ALU_NE, S_PA>, 3, 14, 14, 0x0c },   // E8
		{ &ue::alu_sr_imm<ALU_NE, S_PB>, 3, 14, 14, 0x0c },   // E9
		{ &ue::alu_sr_imm<ALU_NE, S_PC>, 3, 14, 14, 0x0c },   // EA
		{ &ue::alu_sr_imm<ALU_NE, S_MKL>, 3, 14, 14, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_sr_imm<ALU_SBB, S_PA>, 3, 17, 17, 0x0c },   // F0
		{ &ue::alu_sr_imm<ALU_SBB, S_PB>, 3, 17, 17, 0x0c },   // F1
		{ &ue::alu_sr_imm<ALU_SBB, S_PC>, 3, 17, 17, 0x0c },   // F2
		{ &ue::alu_sr_imm<ALU_SBB, S_MKL>, 3, 17, 17, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_sr_imm<ALU_EQ, S_PA>, 3, 14, 14, 0x0c },   // F8
		{ &ue::alu_sr_imm<ALU_EQ, S_PB>, 3, 14, 14, 0x0c },   // F9
		{ &ue::alu_sr_imm<ALU_EQ, S_PC>, 3, 14, 14, 0x0c },   // FA
		{ &ue::alu_sr_imm<ALU_EQ, S_MKL>, 3, 14, 14, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
	{   // prefix 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::spair<P_SP>, 4, 20, 20, 0x0c },   // 0E
		{ &ue::lpair<P_SP>, 4, 20, 20, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::spair<P_BC>, 4, 20, 20, 0x0c },   // 1E
		{ &ue::lpair<P_BC>, 4, 20, 20, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::spair<P_DE>, 4, 20, 20, 0x0c },   // 2E
		{ &ue::lpair<P_DE>, 4, 20, 20, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::spair<P_HL>, 4, 20, 20, 0x0c },   // 3E
		{ &ue::lpair<P_HL>, 4, 20, 20, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::mov_r_mem<R_A>, 4, 17, 17, 0x0c },   // 69
		{ &ue::mov_r_mem<R_B>, 4, 17, 17, 0x0c },   // 6A
		{ &ue::mov_r_mem<R_C>, 4, 17, 17, 0x0c },   // 6B
		{ &ue::mov_r_mem<R_D>, 4, 17, 17, 0x0c },   // 6C
		{ &ue::mov_r_mem<R_E>, 4, 17, 17, 0x0c },   // 6D
		{ &ue::mov_r_mem<R_H>, 4, 17, 17, 0x0c },   // 6E
		{ &ue::mov_r_mem<R_L>, 4, 17, 17, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::mov_mem_r<R_A>, 4, 17, 17, 0x0c },   // 79
		{ &ue::mov_mem_r<R_B>, 4, 17, 17, 0x0c },   // 7A
		{ &ue::mov_mem_r<R_C>, 4, 17, 17, 0x0c },   // 7B
		{ &ue::mov_mem_r<R_D>, 4, 17, 17, 0x0c },   // 7C
		{ &ue::mov_mem_r<R_E>, 4, 17, 17, 0x0c },   // 7D
		{ &ue::mov_mem_r<R_H>, 4, 17, 17, 0x0c },   // 7E
		{ &ue::mov_mem_r<R_L>, 4, 17, 17, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 88
		{ &ue::alu_x<ALU_ANA, M_BC>, 2, 11, 11, 0x0c },   // 89
		{ &ue::alu_x<ALU_ANA, M_DE>, 2, 11, 11, 0x0c },   // 8A
		{ &ue::alu_x<ALU_ANA, M_HL>, 2, 11, 11, 0x0c },   // 8B
		{ &ue::alu_x<ALU_ANA, M_DE_INC>, 2, 11, 11, 0x0c },   // 8C
		{ &ue::alu_x<ALU_ANA, M_HL_INC>, 2, 11, 11, 0x0c },   // 8D
		{ &ue::alu_x<ALU_ANA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 8E
		{ &ue::alu_x<ALU_ANA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 90
		{ &ue::alu_x<ALU_XRA, M_BC>, 2, 11, 11, 0x0c },   // 91
		{ &ue::alu_x<ALU_XRA, M_DE>, 2, 11, 11, 0x0c },   // 92
		{ &ue::alu_x<ALU_XRA, M_HL>, 2, 11, 11, 0x0c },   // 93
		{ &ue::alu_x<ALU_XRA, M_DE_INC>, 2, 11, 11, 0x0c },   // 94
		{ &ue::alu_x<ALU_XRA, M_HL_INC>, 2, 11, 11, 0x0c },   // 95
		{ &ue::alu_x<ALU_XRA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 96
		{ &ue::alu_x<ALU_XRA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 98
		{ &ue::alu_x<ALU_ORA, M_BC>, 2, 11, 11, 0x0c },   // 99
		{ &ue::alu_x<ALU_ORA, M_DE>, 2, 11, 11, 0x0c },   // 9A
		{ &ue::alu_x<ALU_ORA, M_HL>, 2, 11, 11, 0x0c },   // 9B
		{ &ue::alu_x<ALU_ORA, M_DE_INC>, 2, 11, 11, 0x0c },   // 9C
		{ &ue::alu_x<ALU_ORA, M_HL_INC>, 2, 11, 11, 0x0c },   // 9D
		{ &ue::alu_x<ALU_ORA, M_DE_DEC>, 2, 11, 11, 0x0c },   // 9E
		{ &ue::alu_x<ALU_ORA, M_HL_DEC>, 2, 11, 11, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A0
		{ &ue::alu_x<ALU_ADDNC, M_BC>, 2, 11, 11, 0x0c },   // A1
		{ &ue::alu_x<ALU_ADDNC, M_DE>, 2, 11, 11, 0x0c },   // A2
		{ &ue::alu_x<ALU_ADDNC, M_HL>, 2, 11, 11, 0x0c },   // A3
		{ &ue::alu_x<ALU_ADDNC, M_DE_INC>, 2, 11, 11, 0x0c },   // A4
		{ &ue::alu_x<ALU_ADDNC, M_HL_INC>, 2, 11, 11, 0x0c },   // A5
		{ &ue::alu_x<ALU_ADDNC, M_DE_DEC>, 2, 11, 11, 0x0c },   // A6
		{ &ue::alu_x<ALU_ADDNC, M_HL_DEC>, 2, 11, 11, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A8
		{ &ue::alu_x<ALU_GT, M_BC>, 2, 11, 11, 0x0c },   // A9
		{ &ue::alu_x<ALU_GT, M_DE>, 2, 11, 11, 0x0c },   // AA
		{ &ue::alu_x<ALU_GT, M_HL>, 2, 11, 11, 0x0c },   // AB
		{ &ue::alu_x<ALU_GT, M_DE_INC>, 2, 11, 11, 0x0c },   // AC
		{ &ue::alu_x<ALU_GT, M_HL_INC>, 2, 11, 11, 0x0c },   // AD
		{ &ue::alu_x<ALU_GT, M_DE_DEC>, 2, 11, 11, 0x0c },   // AE
		{ &ue::alu_x<ALU_GT, M_HL_DEC>, 2, 11, 11, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B0
		{ &ue::alu_x<ALU_SUBNB, M_BC>, 2, 11, 11, 0x0c },   // B1
		{ &ue::alu_x<ALU_SUBNB, M_DE>, 2, 11, 11, 0x0c },   // B2
		{ &ue::alu_x<ALU_SUBNB, M_HL>, 2, 11, 11, 0x0c },   // B3
		{ &ue::alu_x<ALU_SUBNB, M_DE_INC>, 2, 11, 11, 0x0c },   // B4
		{ &ue::alu_x<ALU_SUBNB, M_HL_INC>, 2, 11, 11, 0x0c },   // B5
		{ &ue::alu_x<ALU_SUBNB, M_DE_DEC>, 2, 11, 11, 0x0c },   // B6
		{ &ue::alu_x<ALU_SUBNB, M_HL_DEC>, 2, 11, 11, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B8
		{ &ue::alu_x<ALU_LT, M_BC>, 2, 11, 11, 0x0c },   // B9
		{ &ue::alu_x<ALU_LT, M_DE>, 2, 11, 11, 0x0c },   // BA
		{ &ue::alu_x<ALU_LT, M_HL>, 2, 11, 11, 0x0c },   // BB
		{ &ue::alu_x<ALU_LT, M_DE_INC>, 2, 11, 11, 0x0c },   // BC
		{ &ue::alu_x<ALU_LT, M_HL_INC>, 2, 11, 11, 0x0c },   // BD
		{ &ue::alu_x<ALU_LT, M_DE_DEC>, 2, 11, 11, 0x0c },   // BE
		{ &ue::alu_x<ALU_LT, M_HL_DEC>, 2, 11, 11, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C0
		{ &ue::alu_x<ALU_ADD, M_BC>, 2, 11, 11, 0x0c },   // C1
		{ &ue::alu_x<ALU_ADD, M_DE>, 2, 11, 11, 0x0c },   // C2
		{ &ue::alu_x<ALU_ADD, M_HL>, 2, 11, 11, 0x0c },   // C3
		{ &ue::alu_x<ALU_ADD, M_DE_INC>, 2, 11, 11, 0x0c },   // C4
		{ &ue::alu_x<ALU_ADD, M_HL_INC>, 2, 11, 11, 0x0c },   // C5
		{ &ue::alu_x<ALU_ADD, M_DE_DEC>, 2, 11, 11, 0x0c },   // C6
		{ &ue::alu_x<ALU_ADD, M_HL_DEC>, 2, 11, 11, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C8
		{ &ue::alu_x<ALU_ONA, M_BC>, 2, 11, 11, 0x0c },   // C9
		{ &ue::alu_x<ALU_ONA, M_DE>, 2, 11, 11, 0x0c },   // CA
		{ &ue::alu_x<ALU_ONA, M_HL>, 2, 11, 11, 0x0c },   // CB
		{ &ue::alu_x<ALU_ONA, M_DE_INC>, 2, 11, 11, 0x0c },   // CC
		{ &ue::alu_x<ALU_ONA, M_HL_INC>, 2, 11, 11, 0x0c },   // CD
		{ &ue::alu_x<ALU_ONA, M_DE_DEC>, 2, 11, 11, 0x0c },   // CE
		{ &ue::alu_x<ALU_ONA, M_HL_DEC>, 2, 11, 11, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D0
		{ &ue::alu_x<ALU_ADCX, M_BC>, 2, 11, 11, 0x0c },   // D1
		{ &ue::alu_x<ALU_ADCX, M_DE>, 2, 11, 11, 0x0c },   // D2
		{ &ue::alu_x<ALU_ADCX, M_HL>, 2, 11, 11, 0x0c },   // D3
		{ &ue::alu_x<ALU_ADCX, M_DE_INC>, 2, 11, 11, 0x0c },   // D4
		{ &ue::alu_x<ALU_ADCX, M_HL_INC>, 2, 11, 11, 0x0c },   // D5
		{ &ue::alu_x<ALU_ADCX, M_DE_DEC>, 2, 11, 11, 0x0c },   // D6
		{ &ue::alu_x<ALU_ADCX, M_HL_DEC>, 2, 11, 11, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D8
		{ &ue::alu_x<ALU_OFFA, M_BC>, 2, 11, 11, 0x0c },   // D9
		{ &ue::alu_x<ALU_OFFA, M_DE>, 2, 11, 11, 0x0c },   // DA
		{ &ue::alu_x<ALU_OFFA, M_HL>, 2, 11, 11, 0x0c },   // DB
		{ &ue::alu_x<ALU_OFFA, M_DE_INC>, 2, 11, 11, 0x0c },   // DC
		{ &ue::alu_x<ALU_OFFA, M_HL_INC>, 2, 11, 11, 0x0c },   // DD
		{ &ue::alu_x<ALU_OFFA, M_DE_DEC>, 2, 11, 11, 0x0c },   // DE
		{ &ue::alu_x<ALU_OFFA, M_HL_DEC>, 2, 11, 11, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E0
		{ &ue::alu_x<ALU_SUB, M_BC>, 2, 11, 11, 0x0c },   // E1
		{ &ue::alu_x<ALU_SUB, M_DE>, 2, 11, 11, 0x0c },   // E2
		{ &ue::alu_x<ALU_SUB, M_HL>, 2, 11, 11, 0x0c },   // E3
		{ &ue::alu_x<ALU_SUB, M_DE_INC>, 2, 11, 11, 0x0c },   // E4
		{ &ue::alu_x<ALU_SUB, M_HL_INC>, 2, 11, 11, 0x0c },   // E5
		{ &ue::alu_x<ALU_SUB, M_DE_DEC>, 2, 11, 11, 0x0c },   // E6
		{ &ue::alu_x<ALU_SUB, M_HL_DEC>, 2, 11, 11, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E8
		{ &ue::alu_x<ALU_NE, M_BC>, 2, 11, 11, 0x0c },   // E9
		{ &ue::alu_x<ALU_NE, M_DE>, 2, 11, 11, 0x0c },   // EA
		{ &ue::alu_x<ALU_NE, M_HL>, 2, 11, 11, 0x0c },   // EB
		{ &ue::alu_x<ALU_NE, M_DE_INC>, 2, 11, 11, 0x0c },   // EC
		{ &ue::alu_x<ALU_NE, M_HL_INC>, 2, 11, 11, 0x0c },   // ED
		{ &ue::alu_x<ALU_NE, M_DE_DEC>, 2, 11, 11, 0x0c },   // EE
		{ &ue::alu_x<ALU_NE, M_HL_DEC>, 2, 11, 11, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F0
		{ &ue::alu_x<ALU_SBB, M_BC>, 2, 11, 11, 0x0c },   // F1
		{ &ue::alu_x<ALU_SBB, M_DE>, 2, 11, 11, 0x0c },   // F2
		{ &ue::alu_x<ALU_SBB, M_HL>, 2, 11, 11, 0x0c },   // F3
		{ &ue::alu_x<ALU_SBB, M_DE_INC>, 2, 11, 11, 0x0c },   // F4
		{ &ue::alu_x<ALU_SBB, M_HL_INC>, 2, 11, 11, 0x0c },   // F5
		{ &ue::alu_x<ALU_SBB, M_DE_DEC>, 2, 11, 11, 0x0c },   // F6
		{ &ue::alu_x<ALU_SBB, M_HL_DEC>, 2, 11, 11, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F8
		{ &ue::alu_x<ALU_EQ, M_BC>, 2, 11, 11, 0x0c },   // F9
		{ &ue::alu_x<ALU_EQ, M_DE>, 2, 11, 11, 0x0c },   // FA
		{ &ue::alu_x<ALU_EQ, M_HL>, 2, 11, 11, 0x0c },   // FB
		{ &ue::alu_x<ALU_EQ, M_DE_INC>, 2, 11, 11, 0x0c },   // FC
		{ &ue::alu_x<ALU_EQ, M_HL_INC>, 2, 11, 11, 0x0c },   // FD
		{ &ue::alu_x<ALU_EQ, M_DE_DEC>, 2, 11, 11, 0x0c },   // FE
		{ &ue::alu_x<ALU_EQ, M_HL_DEC>, 2, 11, 11, 0x0c },   // FF
	},
	{   // prefix 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 87
		{ &ue::alu_w<ALU_ANA>, 3, 14, 14, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 8F
		{ &ue::alu_w<ALU_XRA>, 3, 14, 14, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 97
		{ &ue::alu_w<ALU_ORA>, 3, 14, 14, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 9F
		{ &ue::alu_w<ALU_ADDNC>, 3, 14, 14, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A7
		{ &ue::alu_w<ALU_GT>, 3, 14, 14, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // AF
		{ &ue::alu_w<ALU_SUBNB>, 3, 14, 14, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B7
		{ &ue::alu_w<ALU_LT>, 3, 14, 14, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // BF
		{ &ue::alu_w<ALU_ADD>, 3, 14, 14, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C7
		{ &ue::alu_w<ALU_ONA>, 3, 14, 14, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // CF
		{ &ue::alu_w<ALU_ADC>, 3, 14, 14, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D7
		{ &ue::alu_w<ALU_OFFA>, 3, 14, 14, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // DF
		{ &ue::alu_w<ALU_SUB>, 3, 14, 14, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E7
		{ &ue::alu_w<ALU_NE>, 3, 14, 14, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // EF
		{ &ue::alu_w<ALU_SBB>, 3, 14, 14, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F7
		{ &ue::alu_w<ALU_EQ>, 3, 14, 14, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // FF
	},
};

upd7810_device::opcode_entry const upd7810_device::s_78c06_prefix[7][256] = {
	{   // prefix 48
		{ &ue::skit<INTF0, true>, 2, 12, 12, 0x0c },   // 00
		{ &ue::skit<INTFT0, true>, 2, 12, 12, 0x0c },   // 01
		{ &ue::skit<INTF1, true>, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::skit<INTFST, true>, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 09
		{ &ue::sk_flag<CY, true>, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::sk_flag<Z, true>, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::push_pair<P_VA>, 2, 21, 21, 0x0c },   // 0E
		{ &ue::pop_pair<P_VA>, 2, 18, 18, 0x0c },   // 0F
		{ &ue::sknit_f0, 2, 12, 12, 0x0c },   // 10
		{ &ue::skit<INTFT0, false>, 2, 12, 12, 0x0c },   // 11
		{ &ue::skit<INTF1, false>, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::skit<INTFST, false>, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 19
		{ &ue::sk_flag<CY, false>, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::sk_flag<Z, false>, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::push_pair<P_BC>, 2, 21, 21, 0x0c },   // 1E
		{ &ue::pop_pair<P_BC>, 2, 18, 18, 0x0c },   // 1F
		{ &ue::ei, 2, 12, 12, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::di, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 29
		{ &ue::clc, 2, 12, 12, 0x0c },   // 2A
		{ &ue::stc, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::log_pex, 2, 15, 15, 0x0c },   // 2D
		{ &ue::push_pair<P_DE>, 2, 21, 21, 0x0c },   // 2E
		{ &ue::pop_pair<P_DE>, 2, 18, 18, 0x0c },   // 2F
		{ &ue::shift<SH_RLL, R_A>, 2, 12, 12, 0x0c },   // 30
		{ &ue::shift<SH_RLR, R_A>, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::rld, 2, 21, 21, 0x0c },   // 38
		{ &ue::rrd, 2, 21, 21, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::log_per, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::push_pair<P_HL>, 2, 21, 21, 0x0c },   // 3E
		{ &ue::pop_pair<P_HL>, 2, 18, 18, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FF
	},
	{   // prefix 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BF
		{ &ue::mov_a_sr<S_PA>, 2, 14, 14, 0x0c },   // C0
		{ &ue::mov_a_sr<S_PB>, 2, 14, 14, 0x0c },   // C1
		{ &ue::mov_a_sr<S_PC>, 2, 14, 14, 0x0c },   // C2
		{ &ue::mov_a_sr<S_MKL>, 2, 14, 14, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 14, 14, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FF
	},
	{   // prefix 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BF
		{ &ue::mov_sr_a<S_PA>, 2, 14, 14, 0x0c },   // C0
		{ &ue::mov_sr_a<S_PB>, 2, 14, 14, 0x0c },   // C1
		{ &ue::mov_sr_a<S_PC>, 2, 14, 14, 0x0c },   // C2
		{ &ue::mov_sr_a<S_MKL>, 2, 14, 14, 0x0c },   // C3
		{ &ue::mov_sr_a<S_MB>, 2, 14, 14, 0x0c },   // C4
		{ &ue::mov_sr_a<S_MC>, 2, 14, 14, 0x0c },   // C5
		{ &ue::mov_sr_a<S_TM0>, 2, 14, 14, 0x0c },   // C6
		{ &ue::mov_sr_a<S_TM1>, 2, 14, 14, 0x0c },   // C7
		{ &ue::log_mov_s, 2, 14, 14, 0x0c },   // C8
		{ &ue::mov_sr_a<S_TMM>, 2, 14, 14, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FF
	},
	{   // prefix 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 12, 12, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 12, 12, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 12, 12, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 12, 12, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 38
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 12, 12, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 8, 8, 0x0c },   // 60
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 12, 12, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 12, 12, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 88
		{ &ue::alu_r_r<ALU_ANA, R_A, R_A>, 2, 12, 12, 0x0c },   // 89
		{ &ue::alu_r_r<ALU_ANA, R_A, R_B>, 2, 12, 12, 0x0c },   // 8A
		{ &ue::alu_r_r<ALU_ANA, R_A, R_C>, 2, 12, 12, 0x0c },   // 8B
		{ &ue::alu_r_r<ALU_ANA, R_A, R_D>, 2, 12, 12, 0x0c },   // 8C
		{ &ue::alu_r_r<ALU_ANA, R_A, R_E>, 2, 12, 12, 0x0c },   // 8D
		{ &ue::alu_r_r<ALU_ANA, R_A, R_H>, 2, 12, 12, 0x0c },   // 8E
		{ &ue::alu_r_r<ALU_ANA, R_A, R_L>, 2, 12, 12, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 90
		{ &ue::alu_r_r<ALU_XRA, R_A, R_A>, 2, 12, 12, 0x0c },   // 91
		{ &ue::alu_r_r<ALU_XRA, R_A, R_B>, 2, 12, 12, 0x0c },   // 92
		{ &ue::alu_r_r<ALU_XRA, R_A, R_C>, 2, 12, 12, 0x0c },   // 93
		{ &ue::alu_r_r<ALU_XRA, R_A, R_D>, 2, 12, 12, 0x0c },   // 94
		{ &ue::alu_r_r<ALU_XRA, R_A, R_E>, 2, 12, 12, 0x0c },   // 95
		{ &ue::alu_r_r<ALU_XRA, R_A, R_H>, 2, 12, 12, 0x0c },   // 96
		{ &ue::alu_r_r<ALU_XRA, R_A, R_L>, 2, 12, 12, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 98
		{ &ue::alu_r_r<ALU_ORA, R_A, R_A>, 2, 12, 12, 0x0c },   // 99
		{ &ue::alu_r_r<ALU_ORA, R_A, R_B>, 2, 12, 12, 0x0c },   // 9A
		{ &ue::alu_r_r<ALU_ORA, R_A, R_C>, 2, 12, 12, 0x0c },   // 9B
		{ &ue::alu_r_r<ALU_ORA, R_A, R_D>, 2, 12, 12, 0x0c },   // 9C
		{ &ue::alu_r_r<ALU_ORA, R_A, R_E>, 2, 12, 12, 0x0c },   // 9D
		{ &ue::alu_r_r<ALU_ORA, R_A, R_H>, 2, 12, 12, 0x0c },   // 9E
		{ &ue::alu_r_r<ALU_ORA, R_A, R_L>, 2, 12, 12, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A0
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_A>, 2, 12, 12, 0x0c },   // A1
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_B>, 2, 12, 12, 0x0c },   // A2
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_C>, 2, 12, 12, 0x0c },   // A3
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_D>, 2, 12, 12, 0x0c },   // A4
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_E>, 2, 12, 12, 0x0c },   // A5
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_H>, 2, 12, 12, 0x0c },   // A6
		{ &ue::alu_r_r<ALU_ADDNC, R_A, R_L>, 2, 12, 12, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A8
		{ &ue::alu_r_r<ALU_GT, R_A, R_A>, 2, 12, 12, 0x0c },   // A9
		{ &ue::alu_r_r<ALU_GT, R_A, R_B>, 2, 12, 12, 0x0c },   // AA
		{ &ue::alu_r_r<ALU_GT, R_A, R_C>, 2, 12, 12, 0x0c },   // AB
		{ &ue::alu_r_r<ALU_GT, R_A, R_D>, 2, 12, 12, 0x0c },   // AC
		{ &ue::alu_r_r<ALU_GT, R_A, R_E>, 2, 12, 12, 0x0c },   // AD
		{ &ue::alu_r_r<ALU_GT, R_A, R_H>, 2, 12, 12, 0x0c },   // AE
		{ &ue::alu_r_r<ALU_GT, R_A, R_L>, 2, 12, 12, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B0
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_A>, 2, 12, 12, 0x0c },   // B1
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_B>, 2, 12, 12, 0x0c },   // B2
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_C>, 2, 12, 12, 0x0c },   // B3
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_D>, 2, 12, 12, 0x0c },   // B4
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_E>, 2, 12, 12, 0x0c },   // B5
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_H>, 2, 12, 12, 0x0c },   // B6
		{ &ue::alu_r_r<ALU_SUBNB, R_A, R_L>, 2, 12, 12, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B8
		{ &ue::alu_r_r<ALU_LT, R_A, R_A>, 2, 12, 12, 0x0c },   // B9
		{ &ue::alu_r_r<ALU_LT, R_A, R_B>, 2, 12, 12, 0x0c },   // BA
		{ &ue::alu_r_r<ALU_LT, R_A, R_C>, 2, 12, 12, 0x0c },   // BB
		{ &ue::alu_r_r<ALU_LT, R_A, R_D>, 2, 12, 12, 0x0c },   // BC
		{ &ue::alu_r_r<ALU_LT, R_A, R_E>, 2, 12, 12, 0x0c },   // BD
		{ &ue::alu_r_r<ALU_LT, R_A, R_H>, 2, 12, 12, 0x0c },   // BE
		{ &ue::alu_r_r<ALU_LT, R_A, R_L>, 2, 12, 12, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C0
		{ &ue::alu_r_r<ALU_ADD, R_A, R_A>, 2, 12, 12, 0x0c },   // C1
		{ &ue::alu_r_r<ALU_ADD, R_A, R_B>, 2, 12, 12, 0x0c },   // C2
		{ &ue::alu_r_r<ALU_ADD, R_A, R_C>, 2, 12, 12, 0x0c },   // C3
		{ &ue::alu_r_r<ALU_ADD, R_A, R_D>, 2, 12, 12, 0x0c },   // C4
		{ &ue::alu_r_r<ALU_ADD, R_A, R_E>, 2, 12, 12, 0x0c },   // C5
		{ &ue::alu_r_r<ALU_ADD, R_A, R_H>, 2, 12, 12, 0x0c },   // C6
		{ &ue::alu_r_r<ALU_ADD, R_A, R_L>, 2, 12, 12, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C8
		{ &ue::alu_r_r<ALU_ONA, R_A, R_A>, 2, 12, 12, 0x0c },   // C9
		{ &ue::alu_r_r<ALU_ONA, R_A, R_B>, 2, 12, 12, 0x0c },   // CA
		{ &ue::alu_r_r<ALU_ONA, R_A, R_C>, 2, 12, 12, 0x0c },   // CB
		{ &ue::alu_r_r<ALU_ONA, R_A, R_D>, 2, 12, 12, 0x0c },   // CC
		{ &ue::alu_r_r<ALU_ONA, R_A, R_E>, 2, 12, 12, 0x0c },   // CD
		{ &ue::alu_r_r<ALU_ONA, R_A, R_H>, 2, 12, 12, 0x0c },   // CE
		{ &ue::alu_r_r<ALU_ONA, R_A, R_L>, 2, 12, 12, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D0
		{ &ue::alu_r_r<ALU_ADC, R_A, R_A>, 2, 12, 12, 0x0c },   // D1
		{ &ue::alu_r_r<ALU_ADC, R_A, R_B>, 2, 12, 12, 0x0c },   // D2
		{ &ue::alu_r_r<ALU_ADC, R_A, R_C>, 2, 12, 12, 0x0c },   // D3
		{ &ue::alu_r_r<ALU_ADC, R_A, R_D>, 2, 12, 12, 0x0c },   // D4
		{ &ue::alu_r_r<ALU_ADC, R_A, R_E>, 2, 12, 12, 0x0c },   // D5
		{ &ue::alu_r_r<ALU_ADC, R_A, R_H>, 2, 12, 12, 0x0c },   // D6
		{ &ue::alu_r_r<ALU_ADC, R_A, R_L>, 2, 12, 12, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D8
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_A>, 2, 12, 12, 0x0c },   // D9
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_B>, 2, 12, 12, 0x0c },   // DA
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_C>, 2, 12, 12, 0x0c },   // DB
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_D>, 2, 12, 12, 0x0c },   // DC
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_E>, 2, 12, 12, 0x0c },   // DD
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_H>, 2, 12, 12, 0x0c },   // DE
		{ &ue::alu_r_r<ALU_OFFA, R_A, R_L>, 2, 12, 12, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E0
		{ &ue::alu_r_r<ALU_SUB, R_A, R_A>, 2, 12, 12, 0x0c },   // E1
		{ &ue::alu_r_r<ALU_SUB, R_A, R_B>, 2, 12, 12, 0x0c },   // E2
		{ &ue::alu_r_r<ALU_SUB, R_A, R_C>, 2, 12, 12, 0x0c },   // E3
		{ &ue::alu_r_r<ALU_SUB, R_A, R_D>, 2, 12, 12, 0x0c },   // E4
		{ &ue::alu_r_r<ALU_SUB, R_A, R_E>, 2, 12, 12, 0x0c },   // E5
		{ &ue::alu_r_r<ALU_SUB, R_A, R_H>, 2, 12, 12, 0x0c },   // E6
		{ &ue::alu_r_r<ALU_SUB, R_A, R_L>, 2, 12, 12, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E8
		{ &ue::alu_r_r<ALU_NE, R_A, R_A>, 2, 12, 12, 0x0c },   // E9
		{ &ue::alu_r_r<ALU_NE, R_A, R_B>, 2, 12, 12, 0x0c },   // EA
		{ &ue::alu_r_r<ALU_NE, R_A, R_C>, 2, 12, 12, 0x0c },   // EB
		{ &ue::alu_r_r<ALU_NE, R_A, R_D>, 2, 12, 12, 0x0c },   // EC
		{ &ue::alu_r_r<ALU_NE, R_A, R_E>, 2, 12, 12, 0x0c },   // ED
		{ &ue::alu_r_r<ALU_NE, R_A, R_H>, 2, 12, 12, 0x0c },   // EE
		{ &ue::alu_r_r<ALU_NE, R_A, R_L>, 2, 12, 12, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F0
		{ &ue::alu_r_r<ALU_SBB, R_A, R_A>, 2, 12, 12, 0x0c },   // F1
		{ &ue::alu_r_r<ALU_SBB, R_A, R_B>, 2, 12, 12, 0x0c },   // F2
		{ &ue::alu_r_r<ALU_SBB, R_A, R_C>, 2, 12, 12, 0x0c },   // F3
		{ &ue::alu_r_r<ALU_SBB, R_A, R_D>, 2, 12, 12, 0x0c },   // F4
		{ &ue::alu_r_r<ALU_SBB, R_A, R_E>, 2, 12, 12, 0x0c },   // F5
		{ &ue::alu_r_r<ALU_SBB, R_A, R_H>, 2, 12, 12, 0x0c },   // F6
		{ &ue::alu_r_r<ALU_SBB, R_A, R_L>, 2, 12, 12, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F8
		{ &ue::alu_r_r<ALU_EQ, R_A, R_A>, 2, 12, 12, 0x0c },   // F9
		{ &ue::alu_r_r<ALU_EQ, R_A, R_B>, 2, 12, 12, 0x0c },   // FA
		{ &ue::alu_r_r<ALU_EQ, R_A, R_C>, 2, 12, 12, 0x0c },   // FB
		{ &ue::alu_r_r<ALU_EQ, R_A, R_D>, 2, 12, 12, 0x0c },   // FC
		{ &ue::alu_r_r<ALU_EQ, R_A, R_E>, 2, 12, 12, 0x0c },   // FD
		{ &ue::alu_r_r<ALU_EQ, R_A, R_H>, 2, 12, 12, 0x0c },   // FE
		{ &ue::alu_r_r<ALU_EQ, R_A, R_L>, 2, 12, 12, 0x0c },   // FF
	},
	{   // prefix 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::alu_r_imm<ALU_ANA, R_A>, 3, 17, 17, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::alu_r_imm<ALU_XRA, R_A>, 3, 17, 17, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::alu_r_imm<ALU_ORA, R_A>, 3, 17, 17, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::alu_r_imm<ALU_ADDNC, R_A>, 3, 17, 17, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::alu_r_imm<ALU_GT, R_A>, 3, 17, 17, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::alu_r_imm<ALU_SUBNB, R_A>, 3, 17, 17, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 3, 12, 12, 0x0c },   // 38
		{ &ue::alu_r_imm<ALU_LT, R_A>, 3, 17, 17, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::alu_r_imm<ALU_ADD, R_A>, 3, 17, 17, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::alu_r_imm<ALU_ONI, R_A>, 3, 17, 17, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 3, 12, 12, 0x0c },   // 50
		{ &ue::alu_r_imm<ALU_ADC, R_A>, 3, 17, 17, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 3, 12, 12, 0x0c },   // 58
		{ &ue::alu_r_imm<ALU_OFFI, R_A>, 3, 17, 17, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::alu_r_imm<ALU_SUB, R_A>, 3, 17, 17, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::alu_r_imm<ALU_NE, R_A>, 3, 17, 17, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::alu_r_imm<ALU_SBB, R_A>, 3, 17, 17, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::alu_r_imm<ALU_EQ, R_A>, 3, 17, 17, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::alu_sr_imm<ALU_ANA, S_PA>, 3, 23, 23, 0x0c },   // 88
		{ &ue::alu_sr_imm<ALU_ANA, S_PB>, 3, 23, 23, 0x0c },   // 89
		{ &ue::alu_sr_imm<ALU_ANA, S_PC>, 3, 23, 23, 0x0c },   // 8A
		{ &ue::alu_sr_imm<ALU_ANA, S_MKL>, 3, 23, 23, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8F
		{ &ue::alu_sr_imm<ALU_XRA, S_PA>, 3, 23, 23, 0x0c },   // 90
		{ &ue::alu_sr_imm<ALU_XRA, S_PB>, 3, 23, 23, 0x0c },   // 91
		{ &ue::alu_sr_imm<ALU_XRA, S_PC>, 3, 23, 23, 0x0c },   // 92
		{ &ue::alu_sr_imm<ALU_XRA, S_MKL>, 3, 23, 23, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 97
		{ &ue::alu_sr_imm<ALU_ORA, S_PA>, 3, 23, 23, 0x0c },   // 98
		{ &ue::alu_sr_imm<ALU_ORA, S_PB>, 3, 23, 23, 0x0c },   // 99
		{ &ue::alu_sr_imm<ALU_ORA, S_PC>, 3, 23, 23, 0x0c },   // 9A
		{ &ue::alu_sr_imm<ALU_ORA, S_MKL>, 3, 23, 23, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9F
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PA>, 3, 23, 23, 0x0c },   // A0
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PB>, 3, 23, 23, 0x0c },   // A1
		{ &ue::alu_sr_imm<ALU_ADDNC, S_PC>, 3, 23, 23, 0x0c },   // A2
		{ &ue::alu_sr_imm<ALU_ADDNC, S_MKL>, 3, 23, 23, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A7
		{ &ue::alu_sr_imm<ALU_GT, S_PA>, 3, 20, 20, 0x0c },   // A8
		{ &ue::alu_sr_imm<ALU_GT, S_PB>, 3, 20, 20, 0x0c },   // A9
		{ &ue::alu_sr_imm<ALU_GT, S_PC>, 3, 20, 20, 0x0c },   // AA
		{ &ue::alu_sr_imm<ALU_GT, S_MKL>, 3, 20, 20, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AF
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PA>, 3, 23, 23, 0x0c },   // B0
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PB>, 3, 23, 23, 0x0c },   // B1
		{ &ue::alu_sr_imm<ALU_SUBNB, S_PC>, 3, 23, 23, 0x0c },   // B2
		{ &ue::alu_sr_imm<ALU_SUBNB, S_MKL>, 3, 23, 23, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B7
		{ &ue::alu_sr_imm<ALU_LT, S_PA>, 3, 20, 20, 0x0c },   // B8
		{ &ue::alu_sr_imm<ALU_LT, S_PB>, 3, 20, 20, 0x0c },   // B9
		{ &ue::alu_sr_imm<ALU_LT, S_PC>, 3, 20, 20, 0x0c },   // BA
		{ &ue::alu_sr_imm<ALU_LT, S_MKL>, 3, 20, 20, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BF
		{ &ue::alu_sr_imm<ALU_ADD, S_PA>, 3, 23, 23, 0x0c },   // C0
		{ &ue::alu_sr_imm<ALU_ADD, S_PB>, 3, 23, 23, 0x0c },   // C1
		{ &ue::alu_sr_imm<ALU_ADD, S_PC>, 3, 23, 23, 0x0c },   // C2
		{ &ue::alu_sr_imm<ALU_ADD, S_MKL>, 3, 23, 23, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C7
		{ &ue::alu_sr_imm<ALU_ONI, S_PA>, 3, 20, 20, 0x0c },   // C8
		{ &ue::alu_sr_imm<ALU_ONI, S_PB>, 3, 20, 20, 0x0c },   // C9
		{ &ue::alu_sr_imm<ALU_ONI, S_PC>, 3, 20, 20, 0x0c },   // CA
		{ &ue::alu_sr_imm<ALU_ONI, S_MKL>, 3, 20, 20, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CF
		{ &ue::alu_sr_imm<ALU_ADC, S_PA>, 3, 23, 23, 0x0c },   // D0
		{ &ue::alu_sr_imm<ALU_ADC, S_PB>, 3, 23, 23, 0x0c },   // D1
		{ &ue::alu_sr_imm<ALU_ADC, S_PC>, 3, 23, 23, 0x0c },   // D2
		{ &ue::alu_sr_imm<ALU_ADC, S_MKL>, 3, 23, 23, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D7
		{ &ue::alu_sr_imm<ALU_OFFI, S_PA>, 3, 20, 20, 0x0c },   // D8
		{ &ue::alu_sr_imm<ALU_OFFI, S_PB>, 3, 20, 20, 0x0c },   // D9
		{ &ue::alu_sr_imm<ALU_OFFI, S_PC>, 3, 20, 20, 0x0c },   // DA
		{ &ue::alu_sr_imm<ALU_OFFI, S_MKL>, 3, 20, 20, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DF
		{ &ue::alu_sr_imm<ALU_SUB, S_PA>, 3, 23, 23, 0x0c },   // E0
		{ &ue::alu_sr_imm<ALU_SUB, S_PB>, 3, 23, 23, 0x0c },   // E1
		{ &ue::alu_sr_imm<ALU_SUB, S_PC>, 3, 23, 23, 0x0c },   // E2
		{ &ue::alu_sr_imm<ALU_SUB, S_MKL>, 3, 23, 23, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E7
		{ &ue::alu_sr_imm<ALU_NE, S_PA>, 3, 20, 20, 0x0c },   // E8
		{ &ue::alu_sr_imm<ALU_NE, S_PB>, 3, 20, 20, 0x0c },   // E9
		{ &ue::alu_sr_imm<ALU_NE, S_PC>, 3, 20, 20, 0x0c },   // EA
		{ &ue::alu_sr_imm<ALU_NE, S_MKL>, 3, 20, 20, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EF
		{ &ue::alu_sr_imm<ALU_SBB, S_PA>, 3, 23, 23, 0x0c },   // F0
		{ &ue::alu_sr_imm<ALU_SBB, S_PB>, 3, 23, 23, 0x0c },   // F1
		{ &ue::alu_sr_imm<ALU_SBB, S_PC>, 3, 23, 23, 0x0c },   // F2
		{ &ue::alu_sr_imm<ALU_SBB, S_MKL>, 3, 23, 23, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F7
		{ &ue::alu_sr_imm<ALU_EQ, S_PA>, 3, 20, 20, 0x0c },   // F8
		{ &ue::alu_sr_imm<ALU_EQ, S_PB>, 3, 20, 20, 0x0c },   // F9
		{ &ue::alu_sr_imm<ALU_EQ, S_PC>, 3, 20, 20, 0x0c },   // FA
		{ &ue::alu_sr_imm<ALU_EQ, S_MKL>, 3, 20, 20, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FF
	},
	{   // prefix 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::spair<P_SP>, 4, 28, 28, 0x0c },   // 0E
		{ &ue::lpair<P_SP>, 4, 28, 28, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::spair<P_BC>, 4, 28, 28, 0x0c },   // 1E
		{ &ue::lpair<P_BC>, 4, 28, 28, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::spair<P_DE>, 4, 28, 28, 0x0c },   // 2E
		{ &ue::lpair<P_DE>, 4, 28, 28, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::spair<P_HL>, 4, 28, 28, 0x0c },   // 3E
		{ &ue::lpair<P_HL>, 4, 28, 28, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::mov_r_mem<R_A>, 4, 25, 25, 0x0c },   // 69
		{ &ue::mov_r_mem<R_B>, 4, 25, 25, 0x0c },   // 6A
		{ &ue::mov_r_mem<R_C>, 4, 25, 25, 0x0c },   // 6B
		{ &ue::mov_r_mem<R_D>, 4, 25, 25, 0x0c },   // 6C
		{ &ue::mov_r_mem<R_E>, 4, 25, 25, 0x0c },   // 6D
		{ &ue::mov_r_mem<R_H>, 4, 25, 25, 0x0c },   // 6E
		{ &ue::mov_r_mem<R_L>, 4, 25, 25, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::mov_mem_r<R_A>, 4, 25, 25, 0x0c },   // 79
		{ &ue::mov_mem_r<R_B>, 4, 25, 25, 0x0c },   // 7A
		{ &ue::mov_mem_r<R_C>, 4, 25, 25, 0x0c },   // 7B
		{ &ue::mov_mem_r<R_D>, 4, 25, 25, 0x0c },   // 7C
		{ &ue::mov_mem_r<R_E>, 4, 25, 25, 0x0c },   // 7D
		{ &ue::mov_mem_r<R_H>, 4, 25, 25, 0x0c },   // 7E
		{ &ue::mov_mem_r<R_L>, 4, 25, 25, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 88
		{ &ue::alu_x<ALU_ANA, M_BC>, 2, 15, 15, 0x0c },   // 89
		{ &ue::alu_x<ALU_ANA, M_DE>, 2, 15, 15, 0x0c },   // 8A
		{ &ue::alu_x<ALU_ANA, M_HL>, 2, 15, 15, 0x0c },   // 8B
		{ &ue::alu_x<ALU_ANA, M_DE_INC>, 2, 15, 15, 0x0c },   // 8C
		{ &ue::alu_x<ALU_ANA, M_HL_INC>, 2, 15, 15, 0x0c },   // 8D
		{ &ue::alu_x<ALU_ANA, M_DE_DEC>, 2, 15, 15, 0x0c },   // 8E
		{ &ue::alu_x<ALU_ANA, M_HL_DEC>, 2, 15, 15, 0x0c },   // 8F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 90
		{ &ue::alu_x<ALU_XRA, M_BC>, 2, 15, 15, 0x0c },   // 91
		{ &ue::alu_x<ALU_XRA, M_DE>, 2, 15, 15, 0x0c },   // 92
		{ &ue::alu_x<ALU_XRA, M_HL>, 2, 15, 15, 0x0c },   // 93
		{ &ue::alu_x<ALU_XRA, M_DE_INC>, 2, 15, 15, 0x0c },   // 94
		{ &ue::alu_x<ALU_XRA, M_HL_INC>, 2, 15, 15, 0x0c },   // 95
		{ &ue::alu_x<ALU_XRA, M_DE_DEC>, 2, 15, 15, 0x0c },   // 96
		{ &ue::alu_x<ALU_XRA, M_HL_DEC>, 2, 15, 15, 0x0c },   // 97
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 98
		{ &ue::alu_x<ALU_ORA, M_BC>, 2, 15, 15, 0x0c },   // 99
		{ &ue::alu_x<ALU_ORA, M_DE>, 2, 15, 15, 0x0c },   // 9A
		{ &ue::alu_x<ALU_ORA, M_HL>, 2, 15, 15, 0x0c },   // 9B
		{ &ue::alu_x<ALU_ORA, M_DE_INC>, 2, 15, 15, 0x0c },   // 9C
		{ &ue::alu_x<ALU_ORA, M_HL_INC>, 2, 15, 15, 0x0c },   // 9D
		{ &ue::alu_x<ALU_ORA, M_DE_DEC>, 2, 15, 15, 0x0c },   // 9E
		{ &ue::alu_x<ALU_ORA, M_HL_DEC>, 2, 15, 15, 0x0c },   // 9F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A0
		{ &ue::alu_x<ALU_ADDNC, M_BC>, 2, 15, 15, 0x0c },   // A1
		{ &ue::alu_x<ALU_ADDNC, M_DE>, 2, 15, 15, 0x0c },   // A2
		{ &ue::alu_x<ALU_ADDNC, M_HL>, 2, 15, 15, 0x0c },   // A3
		{ &ue::alu_x<ALU_ADDNC, M_DE_INC>, 2, 15, 15, 0x0c },   // A4
		{ &ue::alu_x<ALU_ADDNC, M_HL_INC>, 2, 15, 15, 0x0c },   // A5
		{ &ue::alu_x<ALU_ADDNC, M_DE_DEC>, 2, 15, 15, 0x0c },   // A6
		{ &ue::alu_x<ALU_ADDNC, M_HL_DEC>, 2, 15, 15, 0x0c },   // A7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A8
		{ &ue::alu_x<ALU_GT, M_BC>, 2, 15, 15, 0x0c },   // A9
		{ &ue::alu_x<ALU_GT, M_DE>, 2, 15, 15, 0x0c },   // AA
		{ &ue::alu_x<ALU_GT, M_HL>, 2, 15, 15, 0x0c },   // AB
		{ &ue::alu_x<ALU_GT, M_DE_INC>, 2, 15, 15, 0x0c },   // AC
		{ &ue::alu_x<ALU_GT, M_HL_INC>, 2, 15, 15, 0x0c },   // AD
		{ &ue::alu_x<ALU_GT, M_DE_DEC>, 2, 15, 15, 0x0c },   // AE
		{ &ue::alu_x<ALU_GT, M_HL_DEC>, 2, 15, 15, 0x0c },   // AF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B0
		{ &ue::alu_x<ALU_SUBNB, M_BC>, 2, 15, 15, 0x0c },   // B1
		{ &ue::alu_x<ALU_SUBNB, M_DE>, 2, 15, 15, 0x0c },   // B2
		{ &ue::alu_x<ALU_SUBNB, M_HL>, 2, 15, 15, 0x0c },   // B3
		{ &ue::alu_x<ALU_SUBNB, M_DE_INC>, 2, 15, 15, 0x0c },   // B4
		{ &ue::alu_x<ALU_SUBNB, M_HL_INC>, 2, 15, 15, 0x0c },   // B5
		{ &ue::alu_x<ALU_SUBNB, M_DE_DEC>, 2, 15, 15, 0x0c },   // B6
		{ &ue::alu_x<ALU_SUBNB, M_HL_DEC>, 2, 15, 15, 0x0c },   // B7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B8
		{ &ue::alu_x<ALU_LT, M_BC>, 2, 15, 15, 0x0c },   // B9
		{ &ue::alu_x<ALU_LT, M_DE>, 2, 15, 15, 0x0c },   // BA
		{ &ue::alu_x<ALU_LT, M_HL>, 2, 15, 15, 0x0c },   // BB
		{ &ue::alu_x<ALU_LT, M_DE_INC>, 2, 15, 15, 0x0c },   // BC
		{ &ue::alu_x<ALU_LT, M_HL_INC>, 2, 15, 15, 0x0c },   // BD
		{ &ue::alu_x<ALU_LT, M_DE_DEC>, 2, 15, 15, 0x0c },   // BE
		{ &ue::alu_x<ALU_LT, M_HL_DEC>, 2, 15, 15, 0x0c },   // BF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C0
		{ &ue::alu_x<ALU_ADD, M_BC>, 2, 15, 15, 0x0c },   // C1
		{ &ue::alu_x<ALU_ADD, M_DE>, 2, 15, 15, 0x0c },   // C2
		{ &ue::alu_x<ALU_ADD, M_HL>, 2, 15, 15, 0x0c },   // C3
		{ &ue::alu_x<ALU_ADD, M_DE_INC>, 2, 15, 15, 0x0c },   // C4
		{ &ue::alu_x<ALU_ADD, M_HL_INC>, 2, 15, 15, 0x0c },   // C5
		{ &ue::alu_x<ALU_ADD, M_DE_DEC>, 2, 15, 15, 0x0c },   // C6
		{ &ue::alu_x<ALU_ADD, M_HL_DEC>, 2, 15, 15, 0x0c },   // C7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C8
		{ &ue::alu_x<ALU_ONA, M_BC>, 2, 15, 15, 0x0c },   // C9
		{ &ue::alu_x<ALU_ONA, M_DE>, 2, 15, 15, 0x0c },   // CA
		{ &ue::alu_x<ALU_ONA, M_HL>, 2, 15, 15, 0x0c },   // CB
		{ &ue::alu_x<ALU_ONA, M_DE_INC>, 2, 15, 15, 0x0c },   // CC
		{ &ue::alu_x<ALU_ONA, M_HL_INC>, 2, 15, 15, 0x0c },   // CD
		{ &ue::alu_x<ALU_ONA, M_DE_DEC>, 2, 15, 15, 0x0c },   // CE
		{ &ue::alu_x<ALU_ONA, M_HL_DEC>, 2, 15, 15, 0x0c },   // CF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D0
		{ &ue::alu_x<ALU_ADCX, M_BC>, 2, 15, 15, 0x0c },   // D1
		{ &ue::alu_x<ALU_ADCX, M_DE>, 2, 15, 15, 0x0c },   // D2
		{ &ue::alu_x<ALU_ADCX, M_HL>, 2, 15, 15, 0x0c },   // D3
		{ &ue::alu_x<ALU_ADCX, M_DE_INC>, 2, 15, 15, 0x0c },   // D4
		{ &ue::alu_x<ALU_ADCX, M_HL_INC>, 2, 15, 15, 0x0c },   // D5
		{ &ue::alu_x<ALU_ADCX, M_DE_DEC>, 2, 15, 15, 0x0c },   // D6
		{ &ue::alu_x<ALU_ADCX, M_HL_DEC>, 2, 15, 15, 0x0c },   // D7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D8
		{ &ue::alu_x<ALU_OFFA, M_BC>, 2, 15, 15, 0x0c },   // D9
		{ &ue::alu_x<ALU_OFFA, M_DE>, 2, 15, 15, 0x0c },   // DA
		{ &ue::alu_x<ALU_OFFA, M_HL>, 2, 15, 15, 0x0c },   // DB
		{ &ue::alu_x<ALU_OFFA, M_DE_INC>, 2, 15, 15, 0x0c },   // DC
		{ &ue::alu_x<ALU_OFFA, M_HL_INC>, 2, 15, 15, 0x0c },   // DD
		{ &ue::alu_x<ALU_OFFA, M_DE_DEC>, 2, 15, 15, 0x0c },   // DE
		{ &ue::alu_x<ALU_OFFA, M_HL_DEC>, 2, 15, 15, 0x0c },   // DF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E0
		{ &ue::alu_x<ALU_SUB, M_BC>, 2, 15, 15, 0x0c },   // E1
		{ &ue::alu_x<ALU_SUB, M_DE>, 2, 15, 15, 0x0c },   // E2
		{ &ue::alu_x<ALU_SUB, M_HL>, 2, 15, 15, 0x0c },   // E3
		{ &ue::alu_x<ALU_SUB, M_DE_INC>, 2, 15, 15, 0x0c },   // E4
		{ &ue::alu_x<ALU_SUB, M_HL_INC>, 2, 15, 15, 0x0c },   // E5
		{ &ue::alu_x<ALU_SUB, M_DE_DEC>, 2, 15, 15, 0x0c },   // E6
		{ &ue::alu_x<ALU_SUB, M_HL_DEC>, 2, 15, 15, 0x0c },   // E7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E8
		{ &ue::alu_x<ALU_NE, M_BC>, 2, 15, 15, 0x0c },   // E9
		{ &ue::alu_x<ALU_NE, M_DE>, 2, 15, 15, 0x0c },   // EA
		{ &ue::alu_x<ALU_NE, M_HL>, 2, 15, 15, 0x0c },   // EB
		{ &ue::alu_x<ALU_NE, M_DE_INC>, 2, 15, 15, 0x0c },   // EC
		{ &ue::alu_x<ALU_NE, M_HL_INC>, 2, 15, 15, 0x0c },   // ED
		{ &ue::alu_x<ALU_NE, M_DE_DEC>, 2, 15, 15, 0x0c },   // EE
		{ &ue::alu_x<ALU_NE, M_HL_DEC>, 2, 15, 15, 0x0c },   // EF
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F0
		{ &ue::alu_x<ALU_SBB, M_BC>, 2, 15, 15, 0x0c },   // F1
		{ &ue::alu_x<ALU_SBB, M_DE>, 2, 15, 15, 0x0c },   // F2
		{ &ue::alu_x<ALU_SBB, M_HL>, 2, 15, 15, 0x0c },   // F3
		{ &ue::alu_x<ALU_SBB, M_DE_INC>, 2, 15, 15, 0x0c },   // F4
		{ &ue::alu_x<ALU_SBB, M_HL_INC>, 2, 15, 15, 0x0c },   // F5
		{ &ue::alu_x<ALU_SBB, M_DE_DEC>, 2, 15, 15, 0x0c },   // F6
		{ &ue::alu_x<ALU_SBB, M_HL_DEC>, 2, 15, 15, 0x0c },   // F7
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F8
		{ &ue::alu_x<ALU_EQ, M_BC>, 2, 15, 15, 0x0c },   // F9
		{ &ue::alu_x<ALU_EQ, M_DE>, 2, 15, 15, 0x0c },   // FA
		{ &ue::alu_x<ALU_EQ, M_HL>, 2, 15, 15, 0x0c },   // FB
		{ &ue::alu_x<ALU_EQ, M_DE_INC>, 2, 15, 15, 0x0c },   // FC
		{ &ue::alu_x<ALU_EQ, M_HL_INC>, 2, 15, 15, 0x0c },   // FD
		{ &ue::alu_x<ALU_EQ, M_DE_DEC>, 2, 15, 15, 0x0c },   // FE
		{ &ue::alu_x<ALU_EQ, M_HL_DEC>, 2, 15, 15, 0x0c },   // FF
	},
	{   // prefix 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 00
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 01
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 02
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 03
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 04
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 05
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 06
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 07
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 08
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 09
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 0F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 10
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 11
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 12
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 13
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 14
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 15
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 16
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 17
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 18
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 19
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 1F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 20
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 21
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 22
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 23
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 24
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 25
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 26
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 27
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 28
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 29
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 2F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 30
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 31
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 32
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 33
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 34
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 35
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 36
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 37
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 38
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 39
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 3F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 40
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 41
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 42
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 43
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 44
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 45
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 46
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 47
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 48
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 49
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 4F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 50
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 51
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 52
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 53
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 54
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 55
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 56
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 57
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 58
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 59
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 5F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 60
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 61
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 62
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 63
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 64
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 65
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 66
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 67
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 68
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 69
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 6F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 70
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 71
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 72
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 73
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 74
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 75
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 76
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 77
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 78
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 79
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 7F
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 80
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 81
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 82
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 83
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 84
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 85
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 86
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 87
		{ &ue::alu_w<ALU_ANA>, 3, 14, 14, 0x0c },   // 88
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 89
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 8F
		{ &ue::alu_w<ALU_XRA>, 3, 14, 14, 0x0c },   // 90
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 91
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 92
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 93
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 94
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 95
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 96
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 97
		{ &ue::alu_w<ALU_ORA>, 3, 14, 14, 0x0c },   // 98
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 99
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9A
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9B
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9C
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9D
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9E
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // 9F
		{ &ue::alu_w<ALU_ADDNC>, 3, 14, 14, 0x0c },   // A0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A7
		{ &ue::alu_w<ALU_GT>, 3, 14, 14, 0x0c },   // A8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // A9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // AF
		{ &ue::alu_w<ALU_SUBNB>, 3, 14, 14, 0x0c },   // B0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B7
		{ &ue::alu_w<ALU_LT>, 3, 14, 14, 0x0c },   // B8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // B9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // BF
		{ &ue::alu_w<ALU_ADD>, 3, 14, 14, 0x0c },   // C0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C7
		{ &ue::alu_w<ALU_ONA>, 3, 14, 14, 0x0c },   // C8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // C9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // CF
		{ &ue::alu_w<ALU_ADC>, 3, 14, 14, 0x0c },   // D0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D7
		{ &ue::alu_w<ALU_OFFA>, 3, 14, 14, 0x0c },   // D8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // D9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // DF
		{ &ue::alu_w<ALU_SUB>, 3, 14, 14, 0x0c },   // E0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E7
		{ &ue::alu_w<ALU_NE>, 3, 14, 14, 0x0c },   // E8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // E9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // ED
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // EF
		{ &ue::alu_w<ALU_SBB>, 3, 14, 14, 0x0c },   // F0
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F1
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F2
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F3
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F4
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F5
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F6
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F7
		{ &ue::alu_w<ALU_EQ>, 3, 14, 14, 0x0c },   // F8
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // F9
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FA
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FB
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FC
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FD
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FE
		{ &ue::illegal_opcode2, 2, 12, 12, 0x0c },   // FF
	},
};
