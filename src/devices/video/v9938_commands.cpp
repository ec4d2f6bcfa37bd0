// Yamaha V9938 and V9958: the command engine, which draws, copies and
// searches in the bitmap modes on a budget of work units per video line.

#include "v9938.h"
#include "v9938_internal.h"

using namespace v99x8;

namespace {

// command costs in work units, by (PAL x 4) + (sprites off x 2) + display on
enum { COST_SRCH, COST_LINE, COST_HMMV, COST_LMMV, COST_YMMM, COST_HMMM, COST_LMMM };
constexpr int s_command_costs[7][8] = {
	{  818, 1025,  818,  830,  696,  854,  696,  684 },
	{ 1063, 1259, 1063, 1161,  904, 1026,  904,  953 },
	{  439,  549,  439,  531,  366,  439,  366,  427 },
	{  873, 1135,  873, 1056,  732,  909,  732,  854 },
	{  586,  952,  586,  610,  488,  720,  488,  500 },
	{  818, 1111,  818,  854,  684,  879,  684,  708 },
	{ 1160, 1599, 1160, 1172,  964, 1257,  964,  977 } };

// pixel masks of "GRAPHIC 4" to "GRAPHIC 7"
constexpr u8 s_pixel_mask[4] = { 0x0f, 0x03, 0x0f, 0xff };

// the logical operations, in the low nibble of R#46; the T forms leave
// the destination alone where the source colour is 0
enum
{
	LOP_IMP = 0, LOP_AND, LOP_OR, LOP_XOR, LOP_NOT,
	LOP_TIMP = 8, LOP_TAND, LOP_TOR, LOP_TXOR, LOP_TNOT
};
constexpr u8 CMD_LOGIC = 0x0f;

// the command engine's coordinates: X in 9 bits, Y and the sizes in 10
constexpr int X_MASK = 0x1ff;
constexpr int Y_MASK = 0x3ff;

// the first row of 128 bytes of the expansion RAM (its address 0x20000)
constexpr offs_t EXPANSION_ROW = 0x400;

// a coordinate or size as the processor writes it: the low byte, then the
// high bits in the next register
template <typename Registers>
int register_pair(Registers const &regs, int low) { return (regs[low + 1] << 8) | regs[low]; }

// a Y coordinate or count the engine leaves behind: the low byte, then
// bits 8 and 9
template <typename Registers>
void store_y_pair(Registers &regs, int low, int value)
{
	regs[low] = value & 0xff;
	regs[low + 1] = (value >> 8) & 3;
}

// how the running coordinates of a rectangle command move
enum { RECT_DEST, RECT_COPY, RECT_SOURCE, RECT_TO_EDGE };

} // anonymous namespace


//**************************************************************************
//  COMMAND ENGINE
//**************************************************************************

// the byte holding pixel (x, y) of the bitmap modes; the expansion RAM
// holds 512 rows of 128 bytes without the bank interleave
offs_t v99x8_device::pixel_address(int x, int y, int expansion) const
{
	switch (m_mode)
	{
	default:
	case MODE_GRAPHIC4:
	{
		offs_t const row = expansion ? offs_t((y & 0x1ff) + EXPANSION_ROW) : offs_t(y & 0x3ff);
		return row * 128 + ((x >> 1) & 0x7f);
	}
	case MODE_GRAPHIC5:
	{
		offs_t const row = expansion ? offs_t((y & 0x1ff) + EXPANSION_ROW) : offs_t(y & 0x3ff);
		return row * 128 + ((x >> 2) & 0x7f);
	}
	case MODE_GRAPHIC6:
		if (expansion)
			return offs_t((y & 0x1ff) + EXPANSION_ROW) * 128 + ((x >> 2) & 0x7f);
		return (offs_t((x >> 1) & 1) << 16) + (offs_t(y & 0x1ff) << 7) + ((x >> 2) & 0x7f);
	case MODE_GRAPHIC7:
		if (expansion)
			return offs_t((y & 0x1ff) + EXPANSION_ROW) * 128 + ((x >> 1) & 0x7f);
		return (offs_t(x & 1) << 16) + (offs_t(y & 0x1ff) << 7) + ((x >> 1) & 0x7f);
	}
}

u8 v99x8_device::read_pixel(int x, int y, int expansion)
{
	u8 const data = vram_load(pixel_address(x, y, expansion));
	switch (m_mode)
	{
	case MODE_GRAPHIC5: return (data >> (6 - 2 * (x & 3))) & 3;
	case MODE_GRAPHIC7: return data;
	default: return (x & 1) ? (data & 0x0f) : (data >> 4);
	}
}

void v99x8_device::write_pixel(int x, int y, int expansion, u8 colour, int op)
{
	offs_t const address = pixel_address(x, y, expansion);
	u8 const d = vram_load(address);
	u8 n, k;
	switch (m_mode)
	{
	case MODE_GRAPHIC5:
	{
		int const shift = 6 - 2 * (x & 3);
		n = (colour & 3) << shift;
		k = ~(3 << shift);
		break;
	}
	case MODE_GRAPHIC7:
		n = colour;
		k = 0;
		break;
	default:
		n = (x & 1) ? (colour & 0x0f) : ((colour & 0x0f) << 4);
		k = (x & 1) ? 0xf0 : 0x0f;
		break;
	}

	bool const t = n == 0;
	u8 e;
	switch (op)
	{
	case LOP_IMP:  e = n | (k & d); break;
	case LOP_AND:  e = d & (k | n); break;
	case LOP_OR:   e = n | d; break;
	case LOP_XOR:  e = n ^ d; break;
	case LOP_NOT:  e = ~(k | n) | (k & d); break;
	case LOP_TIMP: e = t ? d : u8(n | (k & d)); break;
	case LOP_TAND: e = t ? d : u8(d & (k | n)); break;
	case LOP_TOR:  e = n | d; break;
	case LOP_TXOR: e = t ? d : u8(n ^ d); break;
	case LOP_TNOT: e = t ? d : u8(~(k | n) | (k & d)); break;
	default:
		logerror("Invalid operation %d in pset\n", op);
		e = d;
		break;
	}
	vram_store(address, e);
}

int v99x8_device::command_cost(int table) const
{
	int const index = ((m_cont_reg[R_MODE3] & R9_NT) ? 4 : 0) + ((m_cont_reg[R_MODE2] & R8_SPD) ? 2 : 0) + ((m_cont_reg[R_MODE1] & R1_BL) ? 1 : 0);
	return s_command_costs[table][index];
}

void v99x8_device::start_command(u8 value)
{
	if (m_mode < MODE_GRAPHIC4 || m_mode > MODE_GRAPHIC7)
		return;

	static constexpr int screen_width[4] = { 256, 512, 512, 256 };
	static constexpr int pixels_per_byte[4] = { 2, 4, 2, 1 };
	int const m = m_mode - MODE_GRAPHIC4;

	int const command = value >> 4;
	if (command > CMD_STOP && command <= CMD_LMMC)
	{
		m_cont_reg[R_CLR] &= s_pixel_mask[m];
		m_stat_reg[S_COLOUR] = m_cont_reg[R_CLR];
	}
	if (m_command_step && command != CMD_STOP)
		logerror("Command overrun; previous command not completed\n");

	// an unrecognised opcode leaves the command under way (and its number)
	// as it is
	if (command >= 1 && command <= 3)
	{
		logerror("Unrecognized opcode %02Xh\n", value);
		return;
	}
	m_mmc.CM = command;

	u8 const arg = m_cont_reg[R_ARG];
	switch (command)
	{
	case CMD_STOP:
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_CE;
		m_command_step = nullptr;
		return;

	case CMD_POINT:
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_CE;
		m_command_step = nullptr;
		m_cont_reg[R_CLR] = m_stat_reg[S_COLOUR] = read_pixel(register_pair(m_cont_reg, R_SX_LOW), register_pair(m_cont_reg, R_SY_LOW), (arg & ARG_MXS) ? 1 : 0);
		return;

	case CMD_PSET:
		m_stat_reg[S_RETRACE_COMMAND] &= ~S2_CE;
		m_command_step = nullptr;
		write_pixel(register_pair(m_cont_reg, R_DX_LOW), register_pair(m_cont_reg, R_DY_LOW), (arg & ARG_MXD) ? 1 : 0, m_cont_reg[R_CLR], value & CMD_LOGIC);
		return;
	}

	static constexpr step_func steps[16] = {
		nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
		&v99x8_device::step_srch, &v99x8_device::step_line_cmd, &v99x8_device::step_lmmv, &v99x8_device::step_lmmm,
		&v99x8_device::step_lmcm, &v99x8_device::step_lmmc, &v99x8_device::step_hmmv, &v99x8_device::step_hmmm,
		&v99x8_device::step_ymmm, &v99x8_device::step_hmmc };
	m_command_step = steps[m_mmc.CM];

	m_mmc.SX = register_pair(m_cont_reg, R_SX_LOW) & X_MASK;
	m_mmc.SY = register_pair(m_cont_reg, R_SY_LOW) & Y_MASK;
	m_mmc.DX = register_pair(m_cont_reg, R_DX_LOW) & X_MASK;
	m_mmc.DY = register_pair(m_cont_reg, R_DY_LOW) & Y_MASK;
	m_mmc.NY = register_pair(m_cont_reg, R_NY_LOW) & Y_MASK;
	m_mmc.TY = (arg & ARG_DIY) ? -1 : 1;
	m_mmc.LO = value & CMD_LOGIC;
	m_mmc.MX = screen_width[m];
	m_mmc.CL = m_cont_reg[R_CLR];
	m_mmc.MXS = (arg & ARG_MXS) ? 1 : 0;
	m_mmc.MXD = (arg & ARG_MXD) ? 1 : 0;
	int const nx = register_pair(m_cont_reg, R_NX_LOW) & Y_MASK;
	// the byte commands move a byte's pixels at once
	if (m_mmc.CM >= CMD_HMMV)
	{
		int const p = pixels_per_byte[m];
		m_mmc.TX = (arg & ARG_DIX) ? -p : p;
		m_mmc.NX = nx / p;
	}
	else
	{
		m_mmc.TX = (arg & ARG_DIX) ? -1 : 1;
		m_mmc.NX = nx;
	}
	if (m_mmc.CM == CMD_LINE)
	{
		m_mmc.ASX = (m_mmc.NX - 1) >> 1;
		m_mmc.ADX = 0;
	}
	else
	{
		m_mmc.ASX = m_mmc.SX;
		m_mmc.ADX = m_mmc.DX;
	}
	m_mmc.ANX = (m_mmc.CM == CMD_SRCH) ? ((arg & ARG_EQ) ? 1 : 0) : m_mmc.NX;
	m_stat_reg[S_RETRACE_COMMAND] |= S2_CE;
	run_command_step();
}

// "m_mmc.CM" names the command whose steps are still to run, and no other
// once it ends (finish_command): a state holds whether a command is under
// way and which one, and a command that had ended is not taken up again.
void v99x8_device::restore_pending_step()
{
	switch (m_mmc.CM)
	{
	default: m_command_step = nullptr; break;
	case CMD_SRCH: m_command_step = &v99x8_device::step_srch; break;
	case CMD_LINE: m_command_step = &v99x8_device::step_line_cmd; break;
	case CMD_LMMV: m_command_step = &v99x8_device::step_lmmv; break;
	case CMD_LMMM: m_command_step = &v99x8_device::step_lmmm; break;
	case CMD_LMCM: m_command_step = &v99x8_device::step_lmcm; break;
	case CMD_LMMC: m_command_step = &v99x8_device::step_lmmc; break;
	case CMD_HMMV: m_command_step = &v99x8_device::step_hmmv; break;
	case CMD_HMMM: m_command_step = &v99x8_device::step_hmmm; break;
	case CMD_YMMM: m_command_step = &v99x8_device::step_ymmm; break;
	case CMD_HMMC: m_command_step = &v99x8_device::step_hmmc; break;
	}
}

// After one operation of a rectangle command: the running X values move,
// and the row ends when its width is used up or a running X leaves the
// screen (the MX bit: beyond the right edge, or negative).  At a row end the
// rows advance and the command finishes after its last row or when a row
// runs past row 0.  Returns true when the command has finished.
bool v99x8_device::advance_rect(int kind, bool &source_end)
{
	mmc_state &c = m_mmc;
	bool row_end;
	switch (kind)
	{
	default:
	case RECT_DEST:
		c.ADX += c.TX;
		row_end = --c.ANX == 0 || (c.ADX & c.MX);
		break;
	case RECT_COPY:
		c.ASX += c.TX;
		c.ADX += c.TX;
		row_end = --c.ANX == 0 || (c.ASX & c.MX) || (c.ADX & c.MX);
		break;
	case RECT_SOURCE:
		c.ASX += c.TX;
		row_end = --c.ANX == 0 || (c.ASX & c.MX);
		break;
	case RECT_TO_EDGE:
		c.ADX += c.TX;
		row_end = c.ADX & c.MX;
		break;
	}
	if (!row_end)
		return false;

	c.NY--;
	if ((c.NY & Y_MASK) == 0)
		return true;
	if (kind != RECT_DEST)
	{
		c.SY += c.TY;
		if (c.SY == -1)
		{
			source_end = true;
			return true;
		}
	}
	if (kind != RECT_SOURCE)
	{
		c.DY += c.TY;
		if (c.DY == -1)
			return true;
	}
	c.ASX = c.SX;
	c.ADX = c.DX;
	c.ANX = c.NX;
	return false;
}

// the command ends, completed or aborted: CE drops and no step is left
void v99x8_device::finish_command()
{
	m_stat_reg[S_RETRACE_COMMAND] &= ~S2_CE;
	m_command_step = nullptr;
	m_mmc.CM = CMD_STOP;
}

// fills and transfers into VRAM leave NY and DY behind
void v99x8_device::write_back_fill()
{
	if (m_mmc.NY == 0)
		m_mmc.DY += m_mmc.TY;
	store_y_pair(m_cont_reg, R_NY_LOW, m_mmc.NY);
	store_y_pair(m_cont_reg, R_DY_LOW, m_mmc.DY);
}

// copies leave NY, SY and DY behind
void v99x8_device::write_back_copy(bool source_end)
{
	if (m_mmc.NY == 0)
	{
		m_mmc.SY += m_mmc.TY;
		m_mmc.DY += m_mmc.TY;
	}
	else if (source_end)
		m_mmc.DY += m_mmc.TY;
	store_y_pair(m_cont_reg, R_NY_LOW, m_mmc.NY);
	store_y_pair(m_cont_reg, R_SY_LOW, m_mmc.SY);
	store_y_pair(m_cont_reg, R_DY_LOW, m_mmc.DY);
}

// The budgeted commands run operations while the line's budget lasts; the
// budget may end up negative and is paid back by the next lines.
template <typename Operation>
bool v99x8_device::run_budgeted(int cost, Operation &&operation)
{
	int b = m_vdp_ops_count - cost;
	bool done = false;
	while (b > 0)
	{
		if ((done = operation()))
			break;
		b -= cost;
	}
	m_vdp_ops_count = b;
	if (done)
		finish_command();
	return done;
}

void v99x8_device::step_srch()
{
	bool const done = run_budgeted(command_cost(COST_SRCH), [this] ()
	{
		bool const equal = read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXD) == m_mmc.CL;
		if (equal != bool(m_mmc.ANX))
		{
			m_stat_reg[S_RETRACE_COMMAND] |= S2_BD;
			return true;
		}
		m_mmc.ASX += m_mmc.TX;
		if (m_mmc.ASX & m_mmc.MX)
		{
			m_stat_reg[S_RETRACE_COMMAND] &= ~S2_BD;
			return true;
		}
		return false;
	});
	if (done)
	{
		m_stat_reg[S_SEARCH_X_LOW] = m_mmc.ASX & 0xff;
		m_stat_reg[S_SEARCH_X_HIGH] = u8((m_mmc.ASX >> 8) | 0xfe);
	}
}

// Bresenham along the long side NX; ASX holds the error term and ADX
// counts the pixels drawn
void v99x8_device::step_line_cmd()
{
	bool const major_y = m_cont_reg[R_ARG] & ARG_MAJ;
	bool const done = run_budgeted(command_cost(COST_LINE), [this, major_y] ()
	{
		mmc_state &c = m_mmc;
		write_pixel(c.DX, c.DY, c.MXD, c.CL, c.LO);
		int &major = major_y ? c.DY : c.DX;
		int &minor = major_y ? c.DX : c.DY;
		major += major_y ? c.TY : c.TX;
		c.ASX -= c.NY;
		if (c.ASX < 0)
		{
			c.ASX += c.NX;
			minor += major_y ? c.TX : c.TY;
		}
		c.ASX &= Y_MASK;
		return c.ADX++ == c.NX || (c.DX & c.MX);
	});
	if (done)
	{
		store_y_pair(m_cont_reg, R_DY_LOW, m_mmc.DY);
	}
}

void v99x8_device::step_lmmv()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_LMMV), [this, &source_end] ()
	{
		write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, m_mmc.CL, m_mmc.LO);
		return advance_rect(RECT_DEST, source_end);
	}))
		write_back_fill();
}

void v99x8_device::step_hmmv()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_HMMV), [this, &source_end] ()
	{
		vram_store(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), m_mmc.CL);
		return advance_rect(RECT_DEST, source_end);
	}))
		write_back_fill();
}

void v99x8_device::step_lmmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_LMMM), [this, &source_end] ()
	{
		write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXS), m_mmc.LO);
		return advance_rect(RECT_COPY, source_end);
	}))
		write_back_copy(source_end);
}

void v99x8_device::step_hmmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_HMMM), [this, &source_end] ()
	{
		vram_store(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), vram_load(pixel_address(m_mmc.ASX, m_mmc.SY, m_mmc.MXS)));
		return advance_rect(RECT_COPY, source_end);
	}))
		write_back_copy(source_end);
}

// rows copied by byte from the start column to the screen edge
void v99x8_device::step_ymmm()
{
	bool source_end = false;
	if (run_budgeted(command_cost(COST_YMMM), [this, &source_end] ()
	{
		vram_store(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), vram_load(pixel_address(m_mmc.ADX, m_mmc.SY, m_mmc.MXD)));
		return advance_rect(RECT_TO_EDGE, source_end);
	}))
		write_back_copy(source_end);
}

// The processor-paced transfers do one operation per R#44 write (or S#7
// read), which clears TR; the operation sets it again.
void v99x8_device::step_hmmc()
{
	if (m_stat_reg[S_RETRACE_COMMAND] & S2_TR)
		return;
	vram_store(pixel_address(m_mmc.ADX, m_mmc.DY, m_mmc.MXD), m_cont_reg[R_CLR]);
	m_vdp_ops_count -= command_cost(COST_HMMV);
	m_stat_reg[S_RETRACE_COMMAND] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_DEST, source_end))
	{
		finish_command();
		write_back_fill();
	}
}

void v99x8_device::step_lmmc()
{
	if (m_stat_reg[S_RETRACE_COMMAND] & S2_TR)
		return;
	m_cont_reg[R_CLR] &= s_pixel_mask[(m_mode - MODE_GRAPHIC4) & 3];
	m_stat_reg[S_COLOUR] = m_cont_reg[R_CLR];
	write_pixel(m_mmc.ADX, m_mmc.DY, m_mmc.MXD, m_cont_reg[R_CLR], m_mmc.LO);
	m_vdp_ops_count -= command_cost(COST_LMMV);
	m_stat_reg[S_RETRACE_COMMAND] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_DEST, source_end))
	{
		finish_command();
		write_back_fill();
	}
}

void v99x8_device::step_lmcm()
{
	if (m_stat_reg[S_RETRACE_COMMAND] & S2_TR)
		return;
	m_cont_reg[R_CLR] = m_stat_reg[S_COLOUR] = read_pixel(m_mmc.ASX, m_mmc.SY, m_mmc.MXS);
	m_vdp_ops_count -= command_cost(COST_LMMV);
	m_stat_reg[S_RETRACE_COMMAND] |= S2_TR;
	bool source_end = false;
	if (advance_rect(RECT_SOURCE, source_end))
	{
		finish_command();
		if (m_mmc.NY == 0)
			m_mmc.SY += m_mmc.TY;
		store_y_pair(m_cont_reg, R_NY_LOW, m_mmc.NY);
		store_y_pair(m_cont_reg, R_SY_LOW, m_mmc.SY);
	}
}
