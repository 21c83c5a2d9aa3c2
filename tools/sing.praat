# Sings a voice line: the spoken names in src$ are given the pitch of each PitchTier (one
# rendering per tier: the lead voice and its double) and the timing of the DurationTier, by
# Praat's pitch-synchronous overlap-add, which keeps the formants of the speech.
form Sing
    sentence src
    sentence durations
    sentence lead_pitch
    sentence lead_out
    sentence double_pitch
    sentence double_out
endform
sound = Read from file: src$
manipulation = To Manipulation: 0.01, 100, 500
durationTier = Read from file: durations$
selectObject: manipulation, durationTier
Replace duration tier
for part to 2
    if part = 1
        pitchFile$ = lead_pitch$
        outFile$ = lead_out$
    else
        pitchFile$ = double_pitch$
        outFile$ = double_out$
    endif
    pitchTier = Read from file: pitchFile$
    selectObject: manipulation, pitchTier
    Replace pitch tier
    selectObject: manipulation
    sung = Get resynthesis (overlap-add)
    Save as WAV file: outFile$
    removeObject: sung, pitchTier
endfor
