# SPDX-License-Identifier: GPL-3.0-or-later
# Sings a voice line: the spoken names in src$ are given the pitch of the PitchTier and the
# timing of the DurationTier by Praat's pitch-synchronous overlap-add, which keeps the
# formants of the speech.
form Sing
    sentence src
    sentence durations
    sentence pitch
    sentence out
endform
sound = Read from file: src$
manipulation = To Manipulation: 0.01, 75, 600
durationTier = Read from file: durations$
selectObject: manipulation, durationTier
Replace duration tier
# Overlap-add draws random grains in unvoiced stretches: the same seed for every run makes
# the song come out the same, byte for byte.
random_initializeWithSeedUnsafelyButPredictably (1001)
pitchTier = Read from file: pitch$
selectObject: manipulation, pitchTier
Replace pitch tier
selectObject: manipulation
sung = Get resynthesis (overlap-add)
# The source was scaled to a peak of 0.5 (speech with louder consonants would clip); 16-bit
# WAV keeps what overshoots the re-pitching makes.
Save as WAV file: out$
