// The debugger's help: one text per topic, found by name, by unique
// abbreviation, or reported as ambiguous with the candidates.

#include "debugger/debugcmd.h"

#include "debugger/debugcon.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

namespace {

// Answers help requests from a fixed table of topics, which is copied piece by piece into a sorted
// index as requests need it. A request travels from the console command through find_help_text to
// one index that lives for the rest of the program. There it is matched as a full tag first, then
// as the beginning of a tag, and the resulting text goes back to the console. Table order matters
// twice: entries enter the index from top to bottom, and an entry that borrows another's text must
// stand below it.
struct help_item
{
	// The key of the topic, compared byte by byte with a request already turned to lower case, so
	// a capital letter in a tag could never be matched. Brackets have no special meaning: "rewind"
	// reaches "rewind[rw]" because it is the beginning of that tag, by the same route as any other
	// abbreviation.
	char const *tag;
	// Only the first character decides how this is read. After '#' must come the complete tag of
	// the other topic, spelled exactly as in the table, since neither case folding nor
	// abbreviation applies to it. The text must not be null, because that first character is read
	// without a test.
	char const *help;
};

// a text beginning with '#' shows the text of the topic it names, which
// stands earlier in the table
help_item const help_topics[] =
{
	{ "", "\nVORN Debugger Help\n  help [<topic>] -- get help on a particular topic\n\nTopics:\n  General\n  Memory\n  Execution\n  Breakpoints\n  Watchpoints\n  Registerpoints\n  Exception Points\n  Expressions\n  Comments\n  Cheats\n  Image\n" },
	{ "general", "\nGeneral Debugger Help\nType help <command> for further details on each command\n\n  do <expression> -- evaluates the given expression\n  symlist [<CPU>] -- lists registered symbols\n  softreset -- executes a soft reset\n  hardreset -- executes a hard reset\n  print <item>[,...] -- prints one or more <item>s to the console\n  printf <format>[,<item>[,...]] -- prints one or more <item>s to the console using <format>\n  logerror <format>[,<item>[,...]] -- outputs one or more <item>s to the error.log\n  tracelog <format>[,<item>[,...]] -- outputs one or more <item>s to the trace file using <format>\n  tracesym <item>[,...] -- outputs one or more <item>s to the trace file\n  history [<CPU>,[<length>]] -- outputs a brief history of visited opcodes\n  trackpc [<bool>,[<CPU>,[<bool>]]] -- visually track visited opcodes\n  trackmem [<bool>,[<CPU>,[<bool>]]] -- record which PC writes to each memory address\n  pcatmem[{d|i|o}] <address>[:<space>] -- query which PC wrote to a given memory address\n  rewind[rw] -- go back in time by loading the most recent rewind state\n  statesave[ss] <filename> -- save a state file for the emulated system\n  stateload[sl] <filename> -- load a state file for the emulated system\n  snap [<filename>[,<scrnum>]] -- save a screen snapshot\n  source <filename> -- reads commands from <filename> and executes them one by one\n  cls -- clears the console text buffer\n  time -- prints the current machine time to the console\n  quit -- exits VORN and the debugger\n  helpcustom -- get help on any custom commands registered by devices\n" },
	{ "memory", "\nMemory Commands\nType help <command> for further details on each command\n\n  dasm <filename>,<address>,<length>[,<opcodes>[,<CPU>]] -- disassemble to the given file\n  f[ind][{d|i|o}] <address>[:<space>],<length>[,<data>[,...]] -- search memory for data\n  fill[{d|i|o}] <address>[:<space>],<length>[,<data>[,...]] -- fill memory with data\n  dump[{d|i|o}] <filename>,<address>[:<space>],<length>[,<group>[,<ascii>[,<rowsize>]]] -- dump memory as text\n  strdump[{d|i|o}] <filename>,<address>[:<space>],<length>[,<term>] -- dump memory as strings\n  save[{d|i|o}] <filename>,<address>[:<space>],<length> -- save binary memory to the given file\n  saver <filename>,<address>,<length>,<region> -- save binary memory region to the given file\n  load[{d|i|o}] <filename>,<address>[:<space>][,<length>] -- load binary memory from the given file\n  loadr <filename>,<address>,<length>,<region> -- load binary memory region from the given file\n  map[{d|i|o}] <address>[:<space>] -- map logical address to physical address and handler\n  memdump [<filename>,[<device>]] -- dump current memory maps to <filename>\n" },
	{ "execution", "\nExecution Commands\nType help <command> for further details on each command\n\n  s[tep] [<count>=1] -- single steps for <count> instructions\n  o[ver] [<count>=1] -- single steps over <count> instructions\n  out -- single steps until the current subroutine/exception handler is exited\n  g[o] [<address>] -- resumes execution, sets temp breakpoint at <address>\n  gbf [<condition>] -- resumes execution until next false branch\n  gbt [<condition>] -- resumes execution until next true branch\n  gn[i] [<count>] -- resumes execution, sets temp breakpoint <count> instructions ahead\n  ge[x] [<exception>[,<condition>]] -- resumes execution, setting temp breakpoint if <exception> is raised\n  gi[nt] [<irqline>] -- resumes execution, setting temp breakpoint if <irqline> is taken\n  gt[ime] <milliseconds> -- resumes execution until the given delay has elapsed\n  gv[blank] -- resumes execution, setting temp breakpoint on the next VBLANK\n  n[ext] -- executes until the next CPU switch\n  focus <CPU> -- focuses debugger only on <CPU>\n  ignore [<CPU>[,<CPU>[,...]]] -- stops debugging on <CPU>\n  observe [<CPU>[,<CPU>[,...]]] -- resumes debugging on <CPU>\n  suspend [<CPU>[,<CPU>[,...]]] -- suspends execution on <CPU>\n  resume [<CPU>[,<CPU>[,...]]] -- resumes execution on <CPU>\n  cpulist -- lists all CPUs\n  trace {<filename>|off}[,<CPU>[,[noloop|logerror][,<action>]]] -- trace the given CPU to a file\n  traceover {<filename>|off}[,<CPU>[,[noloop|logerror][,<action>]]] -- trace the given CPU to a file, but skip subroutines\n  traceflush -- flushes all open trace files\n" },
	{ "breakpoints", "\nBreakpoint Commands\nType help <command> for further details on each command\n\n  bp[set] <address>[:<CPU>][,<condition>[,<action>]] -- sets breakpoint at <address>\n  bpclear [<bpnum>[,...]] -- clears a given breakpoint or all if no <bpnum> specified\n  bpdisable [<bpnum>[,...]] -- disables a given breakpoint or all if no <bpnum> specified\n  bpenable [<bpnum>[,...]] -- enables a given breakpoint or all if no <bpnum> specified\n  bplist [<CPU>] -- lists all the breakpoints\n" },
	{ "watchpoints", "\nWatchpoint Commands\nType help <command> for further details on each command\n\n  wp[{d|i|o}][set] <address>[:<space>],<length>,<type>[,<condition>[,<action>]] -- sets a watchpoint\n  wpclear [<wpnum>[,...]] -- clears a given watchpoint or all if no <wpnum> specified\n  wpdisable [<wpnum>[,...]] -- disables a given watchpoint or all if no <wpnum> specified\n  wpenable [<wpnum>[,...]] -- enables a given watchpoint or all if no <wpnum> specified\n  wplist [<CPU>] -- lists all the watchpoints\n" },
	{ "registerpoints", "\nRegisterpoint Commands\nType help <command> for further details on each command\n\n  rp[set] <condition>[,<action>] -- sets a registerpoint to trigger on <condition>\n  rpclear [<rpnum>[,...]] -- clears a given registerpoint or all if no <rpnum> specified\n  rpdisable [<rpnum>[,...]] -- disables a given registerpoint or all if no <rpnum> specified\n  rpenable [<rpnum>[,...]] -- enables a given registerpoint or all if no <rpnum> specified\n  rplist [<CPU>] -- lists all the registerpoints\n" },
	{ "exceptionpoints", "\nException Point Commands\nType help <command> for further details on each command\n\n  ep[set] <type>[,<condition>[,<action>]] -- sets exception point on <type>\n  epclear [<epnum>[,...]] -- clears a given exception point or all if no <epnum> specified\n  epdisable [<epnum>[,...]] -- disables a given exception point or all if no <epnum> specified\n  epenable [<epnum>[,...]] -- enables a given exception point or all if no <epnum> specified\n  eplist [<CPU>] -- lists all the exception points\n" },
	{ "expressions", "\nExpressions can be used anywhere a numeric parameter is expected. The syntax for expressions is very close to standard C-style syntax with full operator ordering and parentheses. There are a few operators missing (notably the trinary ? : operator), and a few new ones (memory accessors). The table below lists all the operators in their order, highest precedence operators first.\n\n  ( ) : standard parentheses\n  ++ -- : postfix increment/decrement\n  ++ -- ~ ! - + b@ w@ d@ q@ b$ w$ d$ q$ b! w! d! q! : prefix inc/dec, binary NOT, logical NOT, unary +/-, memory access\n  * / % : multiply, divide, modulus\n  + - : add, subtract\n  << >> : shift left/right\n  < <= > >= : less than, less than or equal, greater than, greater than or equal\n  == != : equal, not equal\n  & : binary AND\n  ^ : binary XOR\n  | : binary OR\n  && : logical AND\n  || : logical OR\n  = *= /= %= += -= <<= >>= &= |= ^= : assignment\n  , : separate terms, function parameters\n\nNumbers are hexadecimal by default; prefix with $ or 0x for hexadecimal, # or 0n for decimal, 0o for octal and 0b for binary, and write characters in single quotes.\n\nMemory accessors read and write the memory of the visible CPU: b, w, d and q name a byte, word, double word or quad word; the letters p, d, i and 3 before them choose the program, data, I/O or opcodes space (l for logical, y for physical addresses), r and o read the program and opcode space directly, and m reads a memory region named before the point. '@' suppresses side effects, '!' keeps them. A device tag and a point may come first: maincpu.w@1000.\n\nFunctions: min(a,b), max(a,b), if(c,a,b), abs(a), bit(value,position[,width]), s8(a), s16(a), s32(a).\n" },
	{ "comments", "\nCode annotation commands\nType help <command> for further details on each command\n\n  comadd[//] <address>,<comment> -- adds a comment to the disassembled code at given address\n  comdelete <address> -- removes a comment from the given address\n  comsave -- save the current comments to a file\n  comlist -- print currently available comments from file\n  commit[/*] <address>,<comment> -- gives a bulk comadd then comsave command\n" },
	{ "cheats", "\nCheat Commands\nType help <command> for further details on each command\n\n  cheatinit [<sign><width>[<swap>],[<address>,<length>[,<CPU>]]] -- initialize the cheat search to the selected memory area\n  cheatrange <address>,<length> -- add to the cheat search the selected memory area\n  cheatnext <condition>[,<comparisonvalue>] -- continue cheat search comparing with the previous value\n  cheatnextf <condition>[,<comparisonvalue>] -- continue cheat search comparing with the first value\n  cheatlist [<filename>] -- show the list of cheat search matches or save them to <filename>\n  cheatundo -- undo the last cheat search (state only)\n" },
	{ "image", "\nImage Commands\nType help <command> for further details on each command\n\n  images -- lists all image devices and mounted media\n  mount <instance>,<filename> -- mounts file to named device\n  unmount <instance> -- unmounts named device\n" },
	{ "do", "\n  do <expression>\n\nThe do command simply evaluates the given <expression>. This is typically used to set or modify variables.\n\nExamples:\n\ndo pc = 0\n  Sets the register 'pc' to 0.\n" },
	{ "symlist", "\n  symlist [<CPU>]\n\nLists the symbols of the given CPU, or the global symbols without a CPU. Each line shows the name, the current value and whether the symbol is read-only.\n\nExamples:\n\nsymlist\n  Displays the global symbols.\n\nsymlist 2\n  Displays the symbols of the third CPU.\n" },
	{ "softreset", "\n  softreset\n\nExecutes a soft reset of the emulated system.\n" },
	{ "hardreset", "\n  hardreset\n\nExecutes a hard reset: the system is stopped and started again.\n" },
	{ "print", "\n  print <item>[,...]\n\nThe print command prints the results of one or more expressions to the debugger console as hexadecimal numbers.\n\nExamples:\n\nprint pc\n  Prints the value of 'pc' to the console as a hex number.\n\nprint a,b,a+b\n  Prints a, b, and the value of a+b to the console as hex numbers.\n" },
	{ "printf", "\n  printf <format>[,<item>[,...]]\n\nThe printf command performs a C-style printf to the debugger console. Only a very limited set of formatting options are available:\n\n  %[0][<n>]d -- prints <item> as a decimal value with optional digit count and zero-fill\n  %[0][<n>]x -- prints <item> as a hexadecimal value with optional digit count and zero-fill\n  %[0][<n>]o -- prints <item> as an octal value with optional digit count and zero-fill\n  %c -- prints <item> as a character\n\nAll remaining formatting options are ignored. Use %% together to output a % character. Multiline strings can be printed by embedding a \\n in your output.\n\nExamples:\n\nprintf \"PC=%04X\",pc\n  Prints PC=<pcval> where <pcval> is displayed in hexadecimal with 4 digits with zero-fill.\n" },
	{ "logerror", "\n  logerror <format>[,<item>[,...]]\n\nThe logerror command formats its items as printf does and hands the text to the machine's log (error.log).\n\nExamples:\n\nlogerror \"A=%d\\n\",a\n  Logs the value of a in decimal.\n" },
	{ "tracelog", "\n  tracelog <format>[,<item>[,...]]\n\nThe tracelog command formats its items as printf does and writes the text to the trace file of the visible CPU, when it is tracing.\n\nExamples:\n\ntracelog \"PC=%04X\\n\",pc\n  Writes the PC to the trace file.\n" },
	{ "tracesym", "\n  tracesym <item>[,...]\n\nThe tracesym command writes each named symbol of the visible CPU and its value, in the symbol's own format, to the trace file.\n\nExamples:\n\ntracesym pc,a\n  Writes pc and a to the trace file.\n" },
	{ "history", "\n  history [<CPU>,[<length>]]\n\nDisplays up to <length> (at most 256) of the most recently executed instructions of <CPU>, oldest first.\n\nExamples:\n\nhistory ,5\n  Displays the last five instructions of the visible CPU.\n" },
	{ "trackpc", "\n  trackpc [<bool>,[<CPU>,[<bool>]]]\n\nTurns the tracking of visited PCs on or off for <CPU>; the third parameter clears what was recorded.\n\nExamples:\n\ntrackpc\n  Begins tracking the visible CPU.\n" },
	{ "trackmem", "\n  trackmem [<bool>,[<CPU>,[<bool>]]]\n\nTurns the recording of the PC that writes each memory value on or off for <CPU>; the third parameter clears the records.\n\nExamples:\n\ntrackmem\n  Begins recording the writers of the visible CPU's memory.\n" },
	{ "pcatmem", "\n  pcatmem[{d|i|o}] <address>[:<space>]\n\nShows the PC of the instruction that wrote the value now held at <address>, as recorded by trackmem.\n\nExamples:\n\npcatmem 400\n  Shows the writer of the value at 400.\n" },
	{ "pcatmemd", "#pcatmem" },
	{ "pcatmemi", "#pcatmem" },
	{ "pcatmemo", "#pcatmem" },
	{ "rewind[rw]", "\n  rewind[rw]\n\nLoads the most recent state of the rewind buffer: the machine goes back by one step. Inside an instruction (a watchpoint's action) it is refused, as stateload is.\n" },
	{ "statesave[ss]", "\n  statesave[ss] <filename>\n\nSaves a state of the emulated system under <filename> in the state folder.\nA state saved at a stop or from a breakpoint's action holds that moment exactly, between two instructions. Inside an instruction (a watchpoint's action, or a script's memory tap) the save is refused with a message: the state would hold half the instruction.\n\nExamples:\n\nss foo\n  Saves the state as foo.sta.\n" },
	{ "stateload[sl]", "\n  stateload[sl] <filename>\n\nLoads the state saved under <filename> from the state folder.\nA load at a stop or from a breakpoint's action takes effect at once, between two instructions. Inside an instruction (a watchpoint's action, or a script's memory tap) the load is refused with a message: the rest of the instruction would run in the loaded machine.\n\nExamples:\n\nsl foo\n  Loads foo.sta.\n" },
	{ "snap", "\n  snap [<filename>[,<scrnum>]]\n\nSaves snapshots as configured, or screen <scrnum> (default 0) to <filename> in the snapshot folder; \".png\" is added when the name has none.  Where nothing else takes the screen's pixels (no display, movie or burn-in map) the screen is drawn from the first snapshot on: that one shows what the screen last drew, and the console says so.\n\nExamples:\n\nsnap shot\n  Saves screen 0 as shot.png.\n" },
	{ "source", "\n  source <filename>\n\nReads commands from <filename> and executes them one by one, as the debugscript option does.\n" },
	{ "time", "\n  time\n\nPrints the emulated time.\n" },
	{ "quit", "\n  quit\n\nCloses the debugger and ends the emulation.\n" },
	{ "dasm", "\n  dasm <filename>,<address>,<length>[,<opcodes>[,<CPU>]]\n\nDisassembles <length> address units from <address> to <filename>, with the instruction bytes unless <opcodes> is false.\n\nExamples:\n\ndasm venture.asm,0,10000\n  Disassembles addresses 0-ffff into venture.asm.\n" },
	{ "find", "\n  f[ind][{d|i|o}] <address>[:<space>],<length>[,<data>[,...]]\n\nSearches memory for the data given: numbers (with an optional size prefix b., w., d. or q.), text in double quotes and ? for any value of the current size.\n\nExamples:\n\nfind 0,10000,\"HIGH SCORE\",0\n  Searches for the text followed by a zero byte.\n" },
	{ "findd", "#find" },
	{ "findi", "#find" },
	{ "findo", "#find" },
	{ "fill", "\n  fill[{d|i|o}] <address>[:<space>],<length>[,<data>[,...]]\n\nFills memory with the data given, repeated: numbers (with an optional size prefix) and text in double quotes.\n\nExamples:\n\nfill 0,100,0\n  Fills addresses 0-ff with zero bytes.\n" },
	{ "filld", "#fill" },
	{ "filli", "#fill" },
	{ "fillo", "#fill" },
	{ "dump", "\n  dump[{d|i|o}] <filename>,<address>[:<space>],<length>[,<group>[,<ascii>[,<rowsize>]]]\n\nDumps memory to <filename> as text, <group> bytes per item, with the characters unless <ascii> is false.\n\nExamples:\n\ndump venture.dmp,0,10000\n  Dumps addresses 0-ffff.\n" },
	{ "dumpd", "#dump" },
	{ "dumpi", "#dump" },
	{ "dumpo", "#dump" },
	{ "strdump", "\n  strdump[{d|i|o}] <filename>,<address>,<length>[,<term>]\n\nDumps memory to <filename> as strings ending at the character <term> (default 0).\n\nExamples:\n\nstrdump text.txt,4000,100\n  Dumps the strings in 4000-40ff.\n" },
	{ "strdumpd", "#strdump" },
	{ "strdumpi", "#strdump" },
	{ "strdumpo", "#strdump" },
	{ "save", "\n  save[{d|i|o}] <filename>,<address>[:<space>],<length>\n\nSaves <length> address units from <address> to the binary file <filename>.\n\nExamples:\n\nsave data.bin,3000,1000\n  Saves addresses 3000-3fff.\n" },
	{ "saved", "#save" },
	{ "savei", "#save" },
	{ "saveo", "#save" },
	{ "saver", "\n  saver <filename>,<address>,<length>,<region>\n\nSaves <length> bytes of the memory region <region> from <address> to <filename>; a length of 0 saves the rest.\n\nExamples:\n\nsaver data.bin,0,0,:maincpu\n  Saves the whole region.\n" },
	{ "load", "\n  load[{d|i|o}] <filename>,<address>[:<space>][,<length>]\n\nLoads the binary file <filename> into memory from <address>; without <length> the whole file.\n\nExamples:\n\nload data.bin,3000\n  Loads the file from address 3000.\n" },
	{ "loadd", "#load" },
	{ "loadi", "#load" },
	{ "loado", "#load" },
	{ "loadr", "\n  loadr <filename>,<address>,<length>,<region>\n\nLoads <filename> into the memory region <region> from <address>; a length of 0 loads up to the end of the region.\n\nExamples:\n\nloadr data.bin,0,0,:maincpu\n  Loads the file into the region.\n" },
	{ "step", "\n  s[tep] [<count>=1]\n\nSingle steps one or more instructions of the visible CPU.\n\nExamples:\n\ns\n  Steps one instruction.\n" },
	{ "over", "\n  o[ver] [<count>=1]\n\nSingle steps, running subroutine calls as one instruction.\n\nExamples:\n\no\n  Steps over one instruction.\n" },
	{ "out", "\n  out\n\nRuns until the current subroutine or exception handler returns.\n" },
	{ "go", "\n  g[o] [<address>]\n\nResumes execution, stopping at <address> when one is given.\n\nExamples:\n\ng 1234\n  Resumes and stops at 1234.\n" },
	{ "gbf", "\n  gbf [<condition>]\n\nResumes execution until a conditional branch is not taken while <condition> holds.\n" },
	{ "gbt", "\n  gbt [<condition>]\n\nResumes execution until a conditional branch is taken while <condition> holds.\n" },
	{ "gni", "\n  gn[i] [<count>]\n\nResumes execution and stops <count> instructions ahead of the current one (at most 512).\n\nExamples:\n\ngni 3\n  Stops three instructions ahead.\n" },
	{ "gex", "\n  ge[x] [<exception>[,<condition>]]\n\nResumes execution until <exception> (any when not given) is raised.\n" },
	{ "gint", "\n  gi[nt] [<irqline>]\n\nResumes execution until an interrupt on <irqline> (any when not given) is taken.\n" },
	{ "gtime", "\n  gt[ime] <milliseconds>\n\nResumes execution until the emulated time has advanced by <milliseconds>.\n\nExamples:\n\ngtime #10000\n  Runs for ten emulated seconds.\n" },
	{ "gvblank", "\n  gv[blank]\n\nResumes execution until the next VBLANK.\n" },
	{ "next", "\n  n[ext]\n\nResumes execution until another CPU starts its timeslice.\n" },
	{ "focus", "\n  focus <CPU>\n\nDebugs only <CPU>: every other CPU is ignored.\n" },
	{ "ignore", "\n  ignore [<CPU>[,<CPU>[,...]]]\n\nStops debugging the given CPUs; without parameters lists the ignored CPUs.\n" },
	{ "observe", "\n  observe [<CPU>[,<CPU>[,...]]]\n\nResumes debugging the given CPUs; without parameters lists the observed CPUs.\n" },
	{ "trace", "\n  trace {<filename>|off}[,<CPU>[,[noloop|logerror][,<action>]]]\n\nTraces <CPU> to <filename>, one line per instruction, with loops folded unless noloop is given; logerror adds the log lines; <action> runs before each instruction. \"{game}\" in the name is the system's name; a name beginning with >> appends.\n\nExamples:\n\ntrace joust.tr\n  Traces the visible CPU to joust.tr.\n\ntrace off\n  Stops tracing.\n" },
	{ "traceover", "\n  traceover {<filename>|off}[,<CPU>[,[noloop|logerror][,<action>]]]\n\nAs trace, but the instructions of called subroutines are left out.\n" },
	{ "traceflush", "\n  traceflush\n\nFlushes every open trace file.\n" },
	{ "bpset", "\n  bp[set] <address>[:<CPU>][,<condition>[,<action>]]\n\nSets a breakpoint at <address>; it stops only when <condition> holds, and runs <action> when it stops.\n\nExamples:\n\nbp 1234\n  Stops before the instruction at 1234.\n\nbp 23456,a0 == 0 && a1 == 0\n  Stops at 23456 when a0 and a1 are 0.\n" },
	{ "bpclear", "\n  bpclear [<bpnum>[,...]]\n\nClears the given breakpoints, or every breakpoint without parameters.\n" },
	{ "bpdisable", "\n  bpdisable [<bpnum>[,...]]\n\nDisables the given breakpoints, or every breakpoint without parameters.\n" },
	{ "bpenable", "\n  bpenable [<bpnum>[,...]]\n\nEnables the given breakpoints, or every breakpoint without parameters.\n" },
	{ "bplist", "\n  bplist [<CPU>]\n\nLists the breakpoints of <CPU>, or of every CPU.\n" },
	{ "wpset", "\n  wp[{d|i|o}][set] <address>[:<space>],<length>,<type>[,<condition>[,<action>]]\n\nSets a watchpoint over <length> address units from <address>; <type> is r, w or rw. The symbols wpaddr, wpdata and wpsize hold the access that fired it.\n\nExamples:\n\nwp 1234,6,rw\n  Watches reads and writes of 1234-1239.\n\nwp 3000,1,w,wpdata==0\n  Stops when 0 is written to 3000.\n" },
	{ "wpdset", "#wpset" },
	{ "wpiset", "#wpset" },
	{ "wposet", "#wpset" },
	{ "wpclear", "\n  wpclear [<wpnum>[,...]]\n\nClears the given watchpoints, or every watchpoint without parameters.\n" },
	{ "wpdisable", "\n  wpdisable [<wpnum>[,...]]\n\nDisables the given watchpoints, or every watchpoint without parameters.\n" },
	{ "wpenable", "\n  wpenable [<wpnum>[,...]]\n\nEnables the given watchpoints, or every watchpoint without parameters.\n" },
	{ "wplist", "\n  wplist [<CPU>]\n\nLists the watchpoints of <CPU>, or of every CPU.\n" },
	{ "rpset", "\n  rp[set] <condition>[,<action>]\n\nSets a registerpoint: execution stops before an instruction when <condition> holds.\n\nExamples:\n\nrp {pc==1000}\n  Stops when the PC is 1000.\n" },
	{ "rpclear", "\n  rpclear [<rpnum>[,...]]\n\nClears the given registerpoints, or every registerpoint without parameters.\n" },
	{ "rpdisable", "\n  rpdisable [<rpnum>[,...]]\n\nDisables the given registerpoints, or every registerpoint without parameters.\n" },
	{ "rpenable", "\n  rpenable [<rpnum>[,...]]\n\nEnables the given registerpoints, or every registerpoint without parameters.\n" },
	{ "rplist", "\n  rplist [<CPU>]\n\nLists the registerpoints of <CPU>, or of every CPU.\n" },
	{ "epset", "\n  ep[set] <type>[,<condition>[,<action>]]\n\nSets an exception point: execution stops when exception <type> is raised and <condition> holds.\n" },
	{ "epclear", "\n  epclear [<epnum>[,...]]\n\nClears the given exception points, or every exception point without parameters.\n" },
	{ "epdisable", "\n  epdisable [<epnum>[,...]]\n\nDisables the given exception points, or every exception point without parameters.\n" },
	{ "epenable", "\n  epenable [<epnum>[,...]]\n\nEnables the given exception points, or every exception point without parameters.\n" },
	{ "eplist", "\n  eplist [<CPU>]\n\nLists the exception points of <CPU>, or of every CPU.\n" },
	{ "map", "\n  map[{d|i|o}] <address>[:<space>]\n\nShows the physical address and the handler of <address> for reading, writing and fetching.\n\nExamples:\n\nmap 152d0\n  Shows how 152d0 is mapped.\n" },
	{ "mapd", "#map" },
	{ "mapi", "#map" },
	{ "mapo", "#map" },
	{ "memdump", "\n  memdump [<filename>,[<device>]]\n\nWrites the memory maps of <device> and the devices below it (the whole system by default) to <filename> (memdump.log by default).\n" },
	{ "comlist", "\n  comlist\n\nLists the comments of the comment file as last saved.\n" },
	{ "comadd", "\n  comadd[//] <address>,<comment>\n\nAdds <comment> to the instruction at <address> of the visible CPU.\n\nExamples:\n\ncomadd 0,hello world.\n  Adds the comment to address 0.\n" },
	{ "//", "#comadd" },
	{ "commit", "\n  commit[/*] <address>,<comment>\n\nAdds the comment, then saves the comments (comadd and comsave).\n" },
	{ "comsave", "\n  comsave\n\nSaves the comments of every CPU to the system's comment file.\n" },
	{ "comdelete", "\n  comdelete <address>\n\nRemoves the comment at <address> of the visible CPU.\n" },
	{ "cheatinit", "\n  cheatinit [<sign><width>[<swap>],[<address>,<length>[,<CPU>]]]\n\nStarts a cheat search over the given area or the RAM of the space: <sign> is s or u, <width> b, w, d or q, and s swaps the bytes.\n\nExamples:\n\ncheatinit ub,0x1000,0x10\n  Searches the 16 bytes from 1000 as unsigned bytes.\n" },
	{ "cheatrange", "\n  cheatrange <address>,<length>\n\nAdds an area to the running cheat search.\n" },
	{ "cheatnext", "\n  cheatnext <condition>[,<comparisonvalue>]\n\nKeeps the candidates whose value changed as <condition> says since the last step: all, equal, notequal, decrease, increase, decreaseorequal, increaseorequal, smallerof, greaterof or changedby.\n\nExamples:\n\ncheatnext increase\n  Keeps the values that grew.\n" },
	{ "cheatnextf", "\n  cheatnextf <condition>[,<comparisonvalue>]\n\nAs cheatnext, comparing with the values at the start of the search.\n" },
	{ "cheatlist", "\n  cheatlist [<filename>]\n\nLists the remaining candidates, or writes them to <filename> as cheats.\n" },
	{ "cheatundo", "\n  cheatundo\n\nTakes back the last search step.\n" },
	{ "images", "\n  images\n\nLists every image device with its mounted media.\n" },
	{ "mount", "\n  mount <instance>,<filename>\n\nMounts <filename> on the image device <instance>.\n\nExamples:\n\nmount flop1,disk.dsk\n  Mounts disk.dsk in the first floppy drive.\n" },
	{ "unmount", "\n  unmount <instance>\n\nUnmounts the media of the image device <instance>.\n" },
};

// the topics added so far, in byte order; built as requests need them
class help_index
{
public:
	// Tries three steps in a fixed order: the tags already indexed, then the rest of the table,
	// then abbreviations. A full tag therefore wins over longer tags that begin with it: "trace"
	// shows its own text although "traceover" and "traceflush" exist. The result is never null; a
	// request that matches nothing gets the main help text. Callers do not own the pointer, and a
	// list of candidates stays valid only until the next ambiguous request.
	char const *find(std::string_view topic)
	{
		// The copy is needed besides the case change: the index is keyed by std::string, and a
		// string_view need not end in a null character.
		std::string const name = lower(topic);
		// Answers a repeated request without touching the table. It must also come before the loop
		// below, which looks only at entries not yet added: after "memory" has been asked for
		// once, a request for "general" can be met only here, because its entry has already been
		// passed.
		if (auto const found = m_index.find(name); found != m_index.end())
			return found->second;
		// Adds entries until the requested tag turns up. As a first request, "memory" adds three
		// entries and leaves m_next at 3. A request that is no full tag, such as "mem", runs the
		// loop to the end of the table, so the abbreviation search below sees every topic.
		// Stopping earlier could make an abbreviation look unique while a second candidate was
		// still waiting in the table.
		while (m_next < std::size(help_topics))
		{
			// The position moves on before the entry is handled, so the early return below cannot
			// cause the same entry to be taken again by the next request.
			help_item const &item = help_topics[m_next++];
			// For a reference, help + 1 skips the '#' and leaves the tag to look up. "pcatmemd"
			// holds "#pcatmem" and so gets the very pointer stored for "pcatmem". The lookup is
			// dereferenced without a test, which is why the topic named must already be in the
			// index; one placed further down would give end() here. Since the index holds resolved
			// texts, a reference to another reference would also end at the real text.
			char const *const text = (item.help[0] == '#') ? m_index.find(item.help + 1)->second : item.help;
			// Stored before the comparison, so that the topic just found is in the index for later
			// requests. emplace leaves an existing key alone: if a tag stood twice in the table,
			// the first entry would keep its text.
			m_index.emplace(item.tag, text);
			// Compares contents, as one side is a std::string. A match leaves the rest of the
			// table for a later request.
			if (name == item.tag)
				return text;
		}

		// Reached only when the name is no full tag and the whole table is indexed. In byte order
		// all tags that begin with the name stand side by side, and the first of them is the first
		// tag not less than the name. For "ov" this is "over"; for "o" it is "observe", followed
		// by "out" and "over".
		auto const found = m_index.lower_bound(name);
		// Compares only as many characters as the name has. A tag shorter than the name is cut at
		// its own end and compares unequal, so "stepper" does not match "step": a request may
		// shorten a tag but not extend it. Starting at position 0 is valid for a tag of any
		// length, so compare cannot throw here.
		auto const begins = [&name] (std::string const &tag) { return tag.compare(0, name.size(), name) == 0; };
		// No tag begins with the name. "xyz" sorts after every tag and gives end(), while "foo"
		// lands on "gbf", which fails the second test. The end() test has to come first, since
		// found may not be dereferenced there. The fallback lookup is not tested either, so the
		// table must keep an entry whose tag equals std::string().
		if ((found == m_index.end()) || !begins(found->first))
			return m_index.find(std::string())->second;
		// One neighbour is enough to tell a unique abbreviation from an ambiguous one, because
		// matching tags have no others between them. Stepping forward is valid, as found is known
		// not to be end().
		auto next = std::next(found);
		// With "ov" the neighbour of "over" is "pcatmem", so the text of "over" is returned. Tags
		// are counted rather than texts: "pcat" is ambiguous although its four tags share one
		// text.
		if ((next == m_index.end()) || !begins(next->first))
			return found->second;

		// Assigning, not appending, drops the candidates of an earlier request. It also ends the
		// life of the pointer returned for that request.
		m_ambiguous = "Ambiguous help request, did you mean:\n";
		// Walks the run of matching tags from its first member and stops at the first that
		// differs. "mem" gives "help memdump?" and then "help memory?", in the order of the index
		// rather than of the table. At least two lines result, because both found and its
		// neighbour have passed the test by now.
		for (auto it = found; (it != m_index.end()) && begins(it->first); ++it)
			m_ambiguous += "  help " + it->first + "?\n";
		// The characters belong to the member string, so they outlast this call; a local string
		// would leave the caller with a dangling pointer.
		return m_ambiguous.c_str();
	}

private:
	// Applied to requests only. Tags go into the index as they are written, which puts the duty of
	// being lower case on the table. "HIST" becomes "hist" and then finds "history" as an
	// abbreviation.
	static std::string lower(std::string_view text)
	{
		std::string result(text);
		// The parameter is unsigned char because std::tolower is defined only for EOF and values
		// that fit that type. Where char is signed, a byte such as 0xE9 would otherwise arrive as
		// -23 instead of 233. Writing the result over the source is allowed for std::transform,
		// and the length stays the same.
		std::transform(result.begin(), result.end(), result.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
		return result;
	}

	// Keys are copies of the tags; the values point to string literals, which last as long as the
	// program and need no freeing. The sorted order is part of the lookup: a hashed container
	// would serve full tags but not the search for a run of tags with a common beginning. No value
	// is a '#' reference, since those are resolved on the way in.
	std::map<std::string, char const *> m_index;
	// The first table entry not yet added. Every entry before it is in the index, and it only
	// grows. Once it equals the size of the table the index is complete, and later requests skip
	// the loop.
	size_t m_next = 0;
	// Keeps the last list of candidates alive for the caller. Requests that end in a topic's text
	// leave it unchanged, so an older list survives them.
	std::string m_ambiguous;
};

} // anonymous namespace

// Gives one shared entry to the index for callers that know only the topic's name. Topic texts may
// be kept for as long as the program runs; a list of candidates should be used or copied before
// the next call. The topic itself is copied, so it need not outlive the call.
char const *find_help_text(std::string_view topic)
{
	// Built at the first call and kept, so each table entry is added at most once however many
	// requests follow. C++ guards the construction against concurrent first calls, but a lookup
	// changes the index and takes no lock, so calls must not overlap.
	static help_index index;
	return index.find(topic);
}

// Looks at the first parameter only; further ones are ignored. Without parameters it passes an
// empty view, which is the same key as the fallback in the index, so plain "help" and an unknown
// topic show the same text.
void debugger_commands::cmd_help(parameter_list const &params)
{
	// The help text is an argument and not the format, because some texts contain percent signs:
	// the topic "printf" describes %c and shows "PC=%04X", which would be taken as conversions
	// without arguments. The emptiness test has to guard params[0], which does not exist when the
	// command is given alone. The pointer is not kept after the call, so a later ambiguous request
	// can replace the list without harm to this one.
	m_console.print_wrapped(80, "%s\n", find_help_text(params.empty() ? std::string_view() : params[0]));
}
