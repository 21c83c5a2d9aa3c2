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
manipulation = To Manipulation: 0.01, 75, 600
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
    # Overlap-add draws random grains in unvoiced stretches: the same seed for every run
    # makes the song come out the same, byte for byte.
    random_initializeWithSeedUnsafelyButPredictably (1000 + part)
    pitchTier = Read from file: pitchFile$
    selectObject: manipulation, pitchTier
    Replace pitch tier
    selectObject: manipulation
    sung = Get resynthesis (overlap-add)
    # The source was scaled to a peak of 0.5 (speech with louder consonants would clip);
    # 16-bit WAV keeps what overshoots the re-pitching makes.
    Save as WAV file: outFile$
    removeObject: sung, pitchTier
endfor
