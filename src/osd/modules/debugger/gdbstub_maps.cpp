// The register maps of the GDB stub: for each CPU type it can describe, which
// state entries become GDB registers, under which names and in which order
// (the order gives the GDB register numbers), with which type and size, and
// which the stub reports in every stop reply.  Of the CPU types of this build
// only the Z80 has a map; the others serve CPUs the stub may meet elsewhere.

#include "modules/debugger/gdbstub.h"

// Holds constant tables that are built during static initialization and not changed afterwards.
// Each table passes its rows through gdbstub_register_list, and the tables sit in an unnamed
// namespace, so other code reaches them only through gdb_register_maps at the end. A row does not
// store its register number: the number is the row's position counted from 0, so inserting,
// removing or moving a row renumbers those after it. The state name on the left has to match the
// CPU's own symbol, while the name beside it is the one the client sees, so the two can be changed
// independently.
std::vector<gdb_register_description> gdbstub_register_list(std::initializer_list<gdb_register_description> rows)
{
	// The copy gives the table rows of its own, because the array behind an initializer list lasts
	// only as long as the call that passes it. The names inside the rows stay plain pointers; they
	// may be kept because string literals live as long as the program.
	return std::vector<gdb_register_description>(rows);
}

namespace {

// Numbers run from eax 0 through eip 8, eflags 9 and the segment registers 10 to 15, then st0 to
// st7 at 16 to 23 and the x87 control group from 24 to 31. ESP comes before EBP, and SS and DS
// follow CS, so the order is neither alphabetical nor that of the register names' usual listing.
// Three rows go into each stop reply: 4, 5 and 8.
gdb_register_map const gdb_register_map_i486 =
{
	"i386",
	"org.gnu.gdb.i386.core",
	gdbstub_register_list({
		{ "EAX", "eax", false, GDB_TYPE_INT, -1 },
		{ "ECX", "ecx", false, GDB_TYPE_INT, -1 },
		{ "EDX", "edx", false, GDB_TYPE_INT, -1 },
		{ "EBX", "ebx", false, GDB_TYPE_INT, -1 },
		{ "ESP", "esp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "EBP", "ebp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "ESI", "esi", false, GDB_TYPE_INT, -1 },
		{ "EDI", "edi", false, GDB_TYPE_INT, -1 },
		{ "EIP", "eip", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "EFLAGS", "eflags", false, GDB_TYPE_INT, -1 },
		{ "CS", "cs", false, GDB_TYPE_INT, -1 },
		{ "SS", "ss", false, GDB_TYPE_INT, -1 },
		{ "DS", "ds", false, GDB_TYPE_INT, -1 },
		{ "ES", "es", false, GDB_TYPE_INT, -1 },
		{ "FS", "fs", false, GDB_TYPE_INT, -1 },
		{ "GS", "gs", false, GDB_TYPE_INT, -1 },
		{ "ST0", "st0", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST1", "st1", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST2", "st2", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST3", "st3", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST4", "st4", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST5", "st5", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST6", "st6", false, GDB_TYPE_I387_EXT, -1 },
		{ "ST7", "st7", false, GDB_TYPE_I387_EXT, -1 },
		{ "x87_CW", "fctrl", false, GDB_TYPE_INT, -1 },
		{ "x87_SW", "fstat", false, GDB_TYPE_INT, -1 },
		{ "x87_TAG", "ftag", false, GDB_TYPE_INT, -1 },
		{ "EAX", "fiseg", false, GDB_TYPE_INT, -1 },
		{ "EAX", "fioff", false, GDB_TYPE_INT, -1 },
		{ "EAX", "foseg", false, GDB_TYPE_INT, -1 },
		{ "EAX", "fooff", false, GDB_TYPE_INT, -1 },
		{ "EAX", "fop", false, GDB_TYPE_INT, -1 },
	})
};

// R13, R14 and R15 are presented as sp, lr and pc, so the client never sees the numbered names for
// these three. They keep the numbers 13 to 15, which makes the register number equal to the number
// in the state name, and cpsr follows as 16. All three are flagged, so a stop reply also carries
// the return address held in lr.
gdb_register_map const gdb_register_map_arm7 =
{
	"arm",
	"org.gnu.gdb.arm.core",
	gdbstub_register_list({
		{ "R0", "r0", false, GDB_TYPE_INT, -1 },
		{ "R1", "r1", false, GDB_TYPE_INT, -1 },
		{ "R2", "r2", false, GDB_TYPE_INT, -1 },
		{ "R3", "r3", false, GDB_TYPE_INT, -1 },
		{ "R4", "r4", false, GDB_TYPE_INT, -1 },
		{ "R5", "r5", false, GDB_TYPE_INT, -1 },
		{ "R6", "r6", false, GDB_TYPE_INT, -1 },
		{ "R7", "r7", false, GDB_TYPE_INT, -1 },
		{ "R8", "r8", false, GDB_TYPE_INT, -1 },
		{ "R9", "r9", false, GDB_TYPE_INT, -1 },
		{ "R10", "r10", false, GDB_TYPE_INT, -1 },
		{ "R11", "r11", false, GDB_TYPE_INT, -1 },
		{ "R12", "r12", false, GDB_TYPE_INT, -1 },
		{ "R13", "sp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "R14", "lr", true, GDB_TYPE_INT, -1 },
		{ "R15", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "CPSR", "cpsr", false, GDB_TYPE_INT, -1 },
	})
};

// The state entries go by their calling-convention names and the client gets plain numbers: the
// entry "sp" is r29 and "ra" is r31. Rows 0 to 31 therefore must stay in hardware order, or a name
// such as r29 would no longer have register number 29. Sizes are fixed at 32 bits here instead of
// -1, which would take the width from the state entry: an entry eight bytes wide would be
// described as 64 bits. lo, hi and pc follow as 32, 33 and 34, and pc alone is flagged.
gdb_register_map const gdb_register_map_r4600 =
{
	"mips",
	"org.gnu.gdb.mips.cpu",
	gdbstub_register_list({
		{ "zero", "r0", false, GDB_TYPE_INT, 32 },
		{ "at", "r1", false, GDB_TYPE_INT, 32 },
		{ "v0", "r2", false, GDB_TYPE_INT, 32 },
		{ "v1", "r3", false, GDB_TYPE_INT, 32 },
		{ "a0", "r4", false, GDB_TYPE_INT, 32 },
		{ "a1", "r5", false, GDB_TYPE_INT, 32 },
		{ "a2", "r6", false, GDB_TYPE_INT, 32 },
		{ "a3", "r7", false, GDB_TYPE_INT, 32 },
		{ "t0", "r8", false, GDB_TYPE_INT, 32 },
		{ "t1", "r9", false, GDB_TYPE_INT, 32 },
		{ "t2", "r10", false, GDB_TYPE_INT, 32 },
		{ "t3", "r11", false, GDB_TYPE_INT, 32 },
		{ "t4", "r12", false, GDB_TYPE_INT, 32 },
		{ "t5", "r13", false, GDB_TYPE_INT, 32 },
		{ "t6", "r14", false, GDB_TYPE_INT, 32 },
		{ "t7", "r15", false, GDB_TYPE_INT, 32 },
		{ "s0", "r16", false, GDB_TYPE_INT, 32 },
		{ "s1", "r17", false, GDB_TYPE_INT, 32 },
		{ "s2", "r18", false, GDB_TYPE_INT, 32 },
		{ "s3", "r19", false, GDB_TYPE_INT, 32 },
		{ "s4", "r20", false, GDB_TYPE_INT, 32 },
		{ "s5", "r21", false, GDB_TYPE_INT, 32 },
		{ "s6", "r22", false, GDB_TYPE_INT, 32 },
		{ "s7", "r23", false, GDB_TYPE_INT, 32 },
		{ "t8", "r24", false, GDB_TYPE_INT, 32 },
		{ "t9", "r25", false, GDB_TYPE_INT, 32 },
		{ "k0", "r26", false, GDB_TYPE_INT, 32 },
		{ "k1", "r27", false, GDB_TYPE_INT, 32 },
		{ "gp", "r28", false, GDB_TYPE_INT, 32 },
		{ "sp", "r29", false, GDB_TYPE_INT, 32 },
		{ "fp", "r30", false, GDB_TYPE_INT, 32 },
		{ "ra", "r31", false, GDB_TYPE_INT, 32 },
		{ "LO", "lo", false, GDB_TYPE_INT, 32 },
		{ "HI", "hi", false, GDB_TYPE_INT, 32 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, 32 },
	})
};

// r0 to r31 take the numbers 0 to 31, and the special registers follow directly: pc 32, msr 33, cr
// 34, lr 35, ctr 36 and xer 37. The flagged rows are pc and lr, so a stop reply holds registers 32
// and 35. The table has no floating-point rows; adding some before pc would shift the six special
// registers.
gdb_register_map const gdb_register_map_ppc601 =
{
	"powerpc:common",
	"org.gnu.gdb.power.core",
	gdbstub_register_list({
		{ "R0", "r0", false, GDB_TYPE_INT, -1 },
		{ "R1", "r1", false, GDB_TYPE_INT, -1 },
		{ "R2", "r2", false, GDB_TYPE_INT, -1 },
		{ "R3", "r3", false, GDB_TYPE_INT, -1 },
		{ "R4", "r4", false, GDB_TYPE_INT, -1 },
		{ "R5", "r5", false, GDB_TYPE_INT, -1 },
		{ "R6", "r6", false, GDB_TYPE_INT, -1 },
		{ "R7", "r7", false, GDB_TYPE_INT, -1 },
		{ "R8", "r8", false, GDB_TYPE_INT, -1 },
		{ "R9", "r9", false, GDB_TYPE_INT, -1 },
		{ "R10", "r10", false, GDB_TYPE_INT, -1 },
		{ "R11", "r11", false, GDB_TYPE_INT, -1 },
		{ "R12", "r12", false, GDB_TYPE_INT, -1 },
		{ "R13", "r13", false, GDB_TYPE_INT, -1 },
		{ "R14", "r14", false, GDB_TYPE_INT, -1 },
		{ "R15", "r15", false, GDB_TYPE_INT, -1 },
		{ "R16", "r16", false, GDB_TYPE_INT, -1 },
		{ "R17", "r17", false, GDB_TYPE_INT, -1 },
		{ "R18", "r18", false, GDB_TYPE_INT, -1 },
		{ "R19", "r19", false, GDB_TYPE_INT, -1 },
		{ "R20", "r20", false, GDB_TYPE_INT, -1 },
		{ "R21", "r21", false, GDB_TYPE_INT, -1 },
		{ "R22", "r22", false, GDB_TYPE_INT, -1 },
		{ "R23", "r23", false, GDB_TYPE_INT, -1 },
		{ "R24", "r24", false, GDB_TYPE_INT, -1 },
		{ "R25", "r25", false, GDB_TYPE_INT, -1 },
		{ "R26", "r26", false, GDB_TYPE_INT, -1 },
		{ "R27", "r27", false, GDB_TYPE_INT, -1 },
		{ "R28", "r28", false, GDB_TYPE_INT, -1 },
		{ "R29", "r29", false, GDB_TYPE_INT, -1 },
		{ "R30", "r30", false, GDB_TYPE_INT, -1 },
		{ "R31", "r31", false, GDB_TYPE_INT, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "MSR", "msr", false, GDB_TYPE_INT, -1 },
		{ "CR", "cr", false, GDB_TYPE_INT, -1 },
		{ "LR", "lr", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "CTR", "ctr", false, GDB_TYPE_INT, -1 },
		{ "XER", "xer", false, GDB_TYPE_INT, -1 },
	})
};

// Data registers are 0 to 7 and address registers 8 to 15, with A6 and A7 shown as fp and sp; SR
// becomes ps at 16, and pc is 17. The rows are the same as those of gdb_register_map_m68000 but
// are a separate copy, so a change meant for both CPU types has to be made in both tables.
gdb_register_map const gdb_register_map_m68020pmmu =
{
	"m68k",
	"org.gnu.gdb.m68k.core",
	gdbstub_register_list({
		{ "D0", "d0", false, GDB_TYPE_INT, -1 },
		{ "D1", "d1", false, GDB_TYPE_INT, -1 },
		{ "D2", "d2", false, GDB_TYPE_INT, -1 },
		{ "D3", "d3", false, GDB_TYPE_INT, -1 },
		{ "D4", "d4", false, GDB_TYPE_INT, -1 },
		{ "D5", "d5", false, GDB_TYPE_INT, -1 },
		{ "D6", "d6", false, GDB_TYPE_INT, -1 },
		{ "D7", "d7", false, GDB_TYPE_INT, -1 },
		{ "A0", "a0", false, GDB_TYPE_INT, -1 },
		{ "A1", "a1", false, GDB_TYPE_INT, -1 },
		{ "A2", "a2", false, GDB_TYPE_INT, -1 },
		{ "A3", "a3", false, GDB_TYPE_INT, -1 },
		{ "A4", "a4", false, GDB_TYPE_INT, -1 },
		{ "A5", "a5", false, GDB_TYPE_INT, -1 },
		{ "A6", "fp", true, GDB_TYPE_INT, -1 },
		{ "A7", "sp", true, GDB_TYPE_INT, -1 },
		{ "SR", "ps", false, GDB_TYPE_INT, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
	})
};

// Flags registers 14, 15 and 17 for stop replies, that is fp, sp and pc. fp and sp are typed as
// integers here, so the client is told that only pc holds an address. With size -1 the widths come
// from the state entries, which lets the status register be described narrower than the others if
// its entry is.
gdb_register_map const gdb_register_map_m68000 =
{
	"m68k",
	"org.gnu.gdb.m68k.core",
	gdbstub_register_list({
		{ "D0", "d0", false, GDB_TYPE_INT, -1 },
		{ "D1", "d1", false, GDB_TYPE_INT, -1 },
		{ "D2", "d2", false, GDB_TYPE_INT, -1 },
		{ "D3", "d3", false, GDB_TYPE_INT, -1 },
		{ "D4", "d4", false, GDB_TYPE_INT, -1 },
		{ "D5", "d5", false, GDB_TYPE_INT, -1 },
		{ "D6", "d6", false, GDB_TYPE_INT, -1 },
		{ "D7", "d7", false, GDB_TYPE_INT, -1 },
		{ "A0", "a0", false, GDB_TYPE_INT, -1 },
		{ "A1", "a1", false, GDB_TYPE_INT, -1 },
		{ "A2", "a2", false, GDB_TYPE_INT, -1 },
		{ "A3", "a3", false, GDB_TYPE_INT, -1 },
		{ "A4", "a4", false, GDB_TYPE_INT, -1 },
		{ "A5", "a5", false, GDB_TYPE_INT, -1 },
		{ "A6", "fp", true, GDB_TYPE_INT, -1 },
		{ "A7", "sp", true, GDB_TYPE_INT, -1 },
		{ "SR", "ps", false, GDB_TYPE_INT, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
	})
};

// The second register set, AF2 to HL2 in the CPU's state, is shown with the customary apostrophe,
// as af' to hl', at numbers 4 to 7. These names end up in the XML target description, where an
// attribute delimited by single quotes would be ended early by such an apostrophe. The index
// registers are 8 and 9, and the flagged pair sp and pc is 10 and 11.
gdb_register_map const gdb_register_map_z80 =
{
	"z80",
	"vorn.z80",
	gdbstub_register_list({
		{ "AF", "af", false, GDB_TYPE_INT, -1 },
		{ "BC", "bc", false, GDB_TYPE_INT, -1 },
		{ "DE", "de", false, GDB_TYPE_INT, -1 },
		{ "HL", "hl", false, GDB_TYPE_INT, -1 },
		{ "AF2", "af'", false, GDB_TYPE_INT, -1 },
		{ "BC2", "bc'", false, GDB_TYPE_INT, -1 },
		{ "DE2", "de'", false, GDB_TYPE_INT, -1 },
		{ "HL2", "hl'", false, GDB_TYPE_INT, -1 },
		{ "IX", "ix", false, GDB_TYPE_INT, -1 },
		{ "IY", "iy", false, GDB_TYPE_INT, -1 },
		{ "SP", "sp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
	})
};

// Serves two device types, m6502 and rp2a03, so both must offer state entries with these six
// symbols, and an edit here affects both. The numbers are a 0, x 1, y 2, p 3, sp 4 and pc 5. Since
// sizes are -1, an entry one byte wide is described as 8 bits and one of two bytes as 16.
gdb_register_map const gdb_register_map_m6502 =
{
	"m6502",
	"vorn.m6502",
	gdbstub_register_list({
		{ "A", "a", false, GDB_TYPE_INT, -1 },
		{ "X", "x", false, GDB_TYPE_INT, -1 },
		{ "Y", "y", false, GDB_TYPE_INT, -1 },
		{ "P", "p", false, GDB_TYPE_INT, -1 },
		{ "SP", "sp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
	})
};

// A and B are the two halves of D on this processor, so registers 0, 1 and 2 overlap: with A at
// 0x12 and B at 0x34, D reads 0x1234. It has two stack pointers, and both are flagged, u at 5 and
// s at 7 with pc between them at 6, so a stop reply carries three registers.
gdb_register_map const gdb_register_map_m6809 =
{
	"m6809",
	"vorn.m6809",
	gdbstub_register_list({
		{ "A", "a", false, GDB_TYPE_INT, -1 },
		{ "B", "b", false, GDB_TYPE_INT, -1 },
		{ "D", "d", false, GDB_TYPE_INT, -1 },
		{ "X", "x", false, GDB_TYPE_INT, -1 },
		{ "Y", "y", false, GDB_TYPE_INT, -1 },
		{ "U", "u", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "S", "s", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "CC", "cc", false, GDB_TYPE_INT, -1 },
		{ "DP", "dp", false, GDB_TYPE_INT, -1 },
	})
};

// The stack pointer is r0 here, which is why row 0 is flagged and typed as a data address. Control
// registers cr0 to cr12 sit at 32 plus their own number, cr12 being 44, but then the table skips
// some: cr15 is 45, cr16 is 46, cr18 is 47 and cr29 is 48. PC follows at 49, between cr29 and
// cr31. Do not compute a number from a control register's name past cr12.
gdb_register_map const gdb_register_map_score7 =
{
	"score7",
	"vorn.score7",
	gdbstub_register_list({
		{ "r0", "r0", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "r1", "r1", false, GDB_TYPE_INT, -1 },
		{ "r2", "r2", false, GDB_TYPE_INT, -1 },
		{ "r3", "r3", false, GDB_TYPE_INT, -1 },
		{ "r4", "r4", false, GDB_TYPE_INT, -1 },
		{ "r5", "r5", false, GDB_TYPE_INT, -1 },
		{ "r6", "r6", false, GDB_TYPE_INT, -1 },
		{ "r7", "r7", false, GDB_TYPE_INT, -1 },
		{ "r8", "r8", false, GDB_TYPE_INT, -1 },
		{ "r9", "r9", false, GDB_TYPE_INT, -1 },
		{ "r10", "r10", false, GDB_TYPE_INT, -1 },
		{ "r11", "r11", false, GDB_TYPE_INT, -1 },
		{ "r12", "r12", false, GDB_TYPE_INT, -1 },
		{ "r13", "r13", false, GDB_TYPE_INT, -1 },
		{ "r14", "r14", false, GDB_TYPE_INT, -1 },
		{ "r15", "r15", false, GDB_TYPE_INT, -1 },
		{ "r16", "r16", false, GDB_TYPE_INT, -1 },
		{ "r17", "r17", false, GDB_TYPE_INT, -1 },
		{ "r18", "r18", false, GDB_TYPE_INT, -1 },
		{ "r19", "r19", false, GDB_TYPE_INT, -1 },
		{ "r20", "r20", false, GDB_TYPE_INT, -1 },
		{ "r21", "r21", false, GDB_TYPE_INT, -1 },
		{ "r22", "r22", false, GDB_TYPE_INT, -1 },
		{ "r23", "r23", false, GDB_TYPE_INT, -1 },
		{ "r24", "r24", false, GDB_TYPE_INT, -1 },
		{ "r25", "r25", false, GDB_TYPE_INT, -1 },
		{ "r26", "r26", false, GDB_TYPE_INT, -1 },
		{ "r27", "r27", false, GDB_TYPE_INT, -1 },
		{ "r28", "r28", false, GDB_TYPE_INT, -1 },
		{ "r29", "r29", false, GDB_TYPE_INT, -1 },
		{ "r30", "r30", false, GDB_TYPE_INT, -1 },
		{ "r31", "r31", false, GDB_TYPE_INT, -1 },
		{ "cr0", "PSR", false, GDB_TYPE_INT, -1 },
		{ "cr1", "COND", false, GDB_TYPE_INT, -1 },
		{ "cr2", "ECR", false, GDB_TYPE_INT, -1 },
		{ "cr3", "EXCPVEC", false, GDB_TYPE_INT, -1 },
		{ "cr4", "CCR", false, GDB_TYPE_INT, -1 },
		{ "cr5", "EPC", false, GDB_TYPE_INT, -1 },
		{ "cr6", "EMA", false, GDB_TYPE_INT, -1 },
		{ "cr7", "TLBLOCK", false, GDB_TYPE_INT, -1 },
		{ "cr8", "TLBPT", false, GDB_TYPE_INT, -1 },
		{ "cr9", "PEADDR", false, GDB_TYPE_INT, -1 },
		{ "cr10", "TLBRPT", false, GDB_TYPE_INT, -1 },
		{ "cr11", "PEVN", false, GDB_TYPE_INT, -1 },
		{ "cr12", "PECTX", false, GDB_TYPE_INT, -1 },
		{ "cr15", "LIMPFN", false, GDB_TYPE_INT, -1 },
		{ "cr16", "LDMPFN", false, GDB_TYPE_INT, -1 },
		{ "cr18", "PREV", false, GDB_TYPE_INT, -1 },
		{ "cr29", "DREG", false, GDB_TYPE_INT, -1 },
		{ "PC", "PC", true, GDB_TYPE_CODE_POINTER, -1 },
		{ "cr31", "DSAVE", false, GDB_TYPE_INT, -1 },
		{ "sr0", "COUNTER", false, GDB_TYPE_INT, -1 },
		{ "sr1", "LDCR", false, GDB_TYPE_INT, -1 },
		{ "sr2", "STCR", false, GDB_TYPE_INT, -1 },
		{ "ceh", "CEH", false, GDB_TYPE_INT, -1 },
		{ "cel", "CEL", false, GDB_TYPE_INT, -1 },
	})
};

// General registers fill 0 to 31 and the control registers continue at 32 plus their own number,
// so ctl6 is 38 and mpuacc, control register 15, is 47; pc closes the table at 48. The client sees
// the entry "ba" under the name sstatus at number 30. Only sp at 27 and pc at 48 are flagged,
// although more rows are typed as addresses.
gdb_register_map const gdb_register_map_nios2 =
{
	"nios2",
	"org.gnu.gdb.nios2.cpu",
	gdbstub_register_list({
		{ "zero", "zero", false, GDB_TYPE_INT, -1 },
		{ "at", "at", false, GDB_TYPE_INT, -1 },
		{ "r2", "r2", false, GDB_TYPE_INT, -1 },
		{ "r3", "r3", false, GDB_TYPE_INT, -1 },
		{ "r4", "r4", false, GDB_TYPE_INT, -1 },
		{ "r5", "r5", false, GDB_TYPE_INT, -1 },
		{ "r6", "r6", false, GDB_TYPE_INT, -1 },
		{ "r7", "r7", false, GDB_TYPE_INT, -1 },
		{ "r8", "r8", false, GDB_TYPE_INT, -1 },
		{ "r9", "r9", false, GDB_TYPE_INT, -1 },
		{ "r10", "r10", false, GDB_TYPE_INT, -1 },
		{ "r11", "r11", false, GDB_TYPE_INT, -1 },
		{ "r12", "r12", false, GDB_TYPE_INT, -1 },
		{ "r13", "r13", false, GDB_TYPE_INT, -1 },
		{ "r14", "r14", false, GDB_TYPE_INT, -1 },
		{ "r15", "r15", false, GDB_TYPE_INT, -1 },
		{ "r16", "r16", false, GDB_TYPE_INT, -1 },
		{ "r17", "r17", false, GDB_TYPE_INT, -1 },
		{ "r18", "r18", false, GDB_TYPE_INT, -1 },
		{ "r19", "r19", false, GDB_TYPE_INT, -1 },
		{ "r20", "r20", false, GDB_TYPE_INT, -1 },
		{ "r21", "r21", false, GDB_TYPE_INT, -1 },
		{ "r22", "r22", false, GDB_TYPE_INT, -1 },
		{ "r23", "r23", false, GDB_TYPE_INT, -1 },
		{ "et", "et", false, GDB_TYPE_INT, -1 },
		{ "bt", "bt", false, GDB_TYPE_INT, -1 },
		{ "gp", "gp", false, GDB_TYPE_DATA_POINTER, -1 },
		{ "sp", "sp", true, GDB_TYPE_DATA_POINTER, -1 },
		{ "fp", "fp", false, GDB_TYPE_DATA_POINTER, -1 },
		{ "ea", "ea", false, GDB_TYPE_CODE_POINTER, -1 },
		{ "ba", "sstatus", false, GDB_TYPE_INT, -1 },
		{ "ra", "ra", false, GDB_TYPE_CODE_POINTER, -1 },
		{ "status", "status", false, GDB_TYPE_INT, -1 },
		{ "estatus", "estatus", false, GDB_TYPE_INT, -1 },
		{ "bstatus", "bstatus", false, GDB_TYPE_INT, -1 },
		{ "ienable", "ienable", false, GDB_TYPE_INT, -1 },
		{ "ipending", "ipending", false, GDB_TYPE_INT, -1 },
		{ "cpuid", "cpuid", false, GDB_TYPE_INT, -1 },
		{ "ctl6", "ctl6", false, GDB_TYPE_INT, -1 },
		{ "exception", "exception", false, GDB_TYPE_INT, -1 },
		{ "pteaddr", "pteaddr", false, GDB_TYPE_INT, -1 },
		{ "tlbacc", "tlbacc", false, GDB_TYPE_INT, -1 },
		{ "tlbmisc", "tlbmisc", false, GDB_TYPE_INT, -1 },
		{ "eccinj", "eccinj", false, GDB_TYPE_INT, -1 },
		{ "badaddr", "badaddr", false, GDB_TYPE_INT, -1 },
		{ "config", "config", false, GDB_TYPE_INT, -1 },
		{ "mpubase", "mpubase", false, GDB_TYPE_INT, -1 },
		{ "mpuacc", "mpuacc", false, GDB_TYPE_INT, -1 },
		{ "PC", "pc", true, GDB_TYPE_CODE_POINTER, -1 },
	})
};

} // anonymous namespace


// Lookup is by the exact short name, so a variant of a CPU needs a row of its own even when it
// shares a table, as rp2a03 does with m6502. The values point at the constants above and own
// nothing. Both this map and the tables' row vectors are filled by dynamic initialization, so a
// static initializer in another source file must not count on finding them ready. The extern
// declaration in the header gives this const object external linkage.
std::map<std::string, gdb_register_map const *> const gdb_register_maps = {
	{ "i486", &gdb_register_map_i486 },
	{ "arm7_le", &gdb_register_map_arm7 },
	{ "r4600", &gdb_register_map_r4600 },
	{ "ppc601", &gdb_register_map_ppc601 },
	{ "m68020pmmu", &gdb_register_map_m68020pmmu },
	{ "m68000", &gdb_register_map_m68000 },
	{ "z80", &gdb_register_map_z80 },
	{ "m6502", &gdb_register_map_m6502 },
	{ "rp2a03", &gdb_register_map_m6502 },
	{ "m6809", &gdb_register_map_m6809 },
	{ "score7", &gdb_register_map_score7 },
	{ "nios2", &gdb_register_map_nios2 },
};
