# The busy title's conversion as our rip and HandBrakeCLI do the same work,
# sourced by rip-compare, cpu-timeline and fixed-cost so that every benchmark
# gives the tools the same settings: x264 at our encoder's preset, the same
# bit rates, frame rate, sample rate and channels, yadif on every picture.
# Needs $cli (our command line), $disc (the authored title) and $work (the
# benchmark folder, whose home/ holds our settings).

# The program's H.264 output uses this x264 preset (media_writer.cc).
preset=veryfast
vbit=512 abit=128

# Each function below sets an array to the command line, so that callers
# can run it under /usr/bin/time or in the background as one process.

# ours_command OUTPUT_FOLDER [OPTIONS...]: sets `ours_cmd` to our rip of
# title 1 with profile 81 (320x240); OPTIONS go to the rip command
# (--verbose, --end T).
ours_command() {
  local out=$1
  shift
  ours_cmd=(env TARN_ORVANE_HOME="$work/home" "$cli" rip "$disc" --title 1 --profile 81
    --video-bitrate "$vbit" --audio-bitrate "$abit" --output-folder "$out" "$@")
}

# handbrake_command OUTPUT_FILE "SW SH FW FH PX PY" [OPTIONS...]: sets
# `handbrake_cmd` to HandBrakeCLI scaling to SWxSH, padded into FWxFH with
# the picture at PX,PY (the geometry our rip logs), no cropping, square
# pixels; OPTIONS are added.
handbrake_command() {
  local out=$1 sw sh fw fh px py
  read -r sw sh fw fh px py <<<"$2"
  shift 2
  handbrake_cmd=(HandBrakeCLI -i "$disc" -t 1 -o "$out"
    -e x264 --encoder-preset "$preset" -b "$vbit" --crop 0:0:0:0 --non-anamorphic
    -w "$sw" -l "$sh" --pad "width=$fw:height=$fh:x=$px:y=$py:color=black"
    -r 29.97 --cfr -E av_aac -B "$abit" -R 48 -6 stereo -d "$@")
}
