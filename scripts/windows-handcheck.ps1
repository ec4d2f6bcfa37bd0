# Hand checks of vorn.exe on a real Windows 10 or 11 machine: what Wine
# cannot show.  Run from a PowerShell console in the folder that holds
# vorn.exe, the "roms" folder and "nabupc\hello.npz" (the files that
# scripts/run.sh uses), as an ordinary user; step 4 needs an administrator
# console.  Each step says what to do and what must be seen; the script
# asks for a verdict and prints a summary at the end.
#
#   powershell -ExecutionPolicy Bypass -File windows-handcheck.ps1 [-Exe .\vorn.exe]

param([string]$Exe = ".\vorn.exe")

$ErrorActionPreference = "Stop"
if (-not (Test-Path $Exe)) { Write-Error "no $Exe here" }
$Exe = (Resolve-Path $Exe).Path
$nabu = @("nabupc", "-rompath", "roms;.", "-hcca", "hcca_local", "-npz", "nabupc\hello.npz")
$results = [ordered]@{}

function Ask([string]$name, [string]$expected) {
	Write-Host ""
	Write-Host "Expected: $expected" -ForegroundColor Cyan
	$answer = Read-Host "Seen as expected? [y/n]"
	$results[$name] = if ($answer -match '^[yY]') { "pass" } else { "FAIL" }
}

function Step([string]$text) {
	Write-Host ""
	Write-Host "== $text" -ForegroundColor Yellow
}

# 1. Ctrl+C with a machine running ends the process at once with status 3
Step "1. Ctrl+C: press Ctrl+C in THIS console once the NABU PC window shows"
& $Exe @nabu -video gdi -sound none
$code = $LASTEXITCODE
Write-Host "exit code: $code"
$results["ctrl-c exit code 3"] = if ($code -eq 3) { "pass" } else { "FAIL ($code)" }
Ask "ctrl-c text" "'Caught Ctrl+C, exiting' on the console"

# 2. Closing the console window while a machine runs asks for an orderly exit
Step "2. Console close: a new console starts the NABU PC; close THAT console window (its X button)"
$log = Join-Path $env:TEMP "vorn-console-close.txt"
Remove-Item $log -ErrorAction SilentlyContinue
$inner = "& '$Exe' $($nabu -join ' ') -video gdi -sound none 2> '$log'; exit `$LASTEXITCODE"
$p = Start-Process powershell -ArgumentList "-NoProfile", "-Command", $inner -PassThru
$p.WaitForExit()
if (Test-Path $log) { Get-Content $log }
Ask "console close" "'Caught console close, exit requested' in the text above, and the window closed in order (no crash report)"

# 3. A double-click start shows errors in message boxes titled "VORN"
Step "3. Double click: Explorer opens this folder; double-click vorn.exe there"
Write-Host "   (with no arguments vorn.exe looks for a default system; rename the 'roms' folder first so that it fails)"
Start-Process explorer.exe -ArgumentList (Split-Path $Exe)
Read-Host "Press Enter when the message box has been seen and closed"
Ask "double-click boxes" "a message box titled 'VORN' with the error text; no console window stays open; two quick errors arrive together in one box"

# 4. Physical drives (administrator console): drive 0 opens for reading and
#    reports the disk's full length, and is never created or truncated
Step "4. Physical drive: the NABU PC's hard disk option on \\.\physicaldrive1 (a spare USB stick!)"
Write-Host "   Example: $Exe nabupc -hard1 \\.\physicaldrive1 -video gdi -sound none"
Write-Host "   Compare the size the media menu shows with Get-Disk:"
try { Get-Disk | Format-Table Number, FriendlyName, Size } catch { Write-Host "   (Get-Disk needs an administrator console)" }
Ask "physical drive" "the drive opens, its size equals Get-Disk's Size, and its contents are unchanged after exit"

# 5. Full-screen mode changes and gamma ramps
Step "5. Full screen: the NABU PC at 640x480 with switched resolution and a gamma ramp"
& $Exe @nabu -video gdi -sound none -nowindow -switchres -resolution 640x480 -full_screen_gamma 2.0 -full_screen_brightness 1.2 -seconds_to_run 15
Ask "full-screen mode change" "the display switched to 640x480 for 15 seconds and back to its own mode afterwards"
Ask "gamma ramp" "the picture was clearly brighter in full screen (gamma 2.0) and the desktop's colours were normal again after exit"

& $Exe @nabu -video gdi -sound none -seconds_to_run 30 | Out-Null
Ask "alt+enter" "during the last 30 s run, Alt+Enter switched the window to full screen and back; dragging the frame resized it keeping the aspect"

Write-Host ""
Write-Host "== Summary" -ForegroundColor Yellow
$results.GetEnumerator() | ForEach-Object { "{0,-28} {1}" -f $_.Key, $_.Value }
if ($results.Values -match "FAIL") { exit 1 }
exit 0
