; Guitar in standard tuning, frets 0 to 19; the top string is the high E
[Pictures]
FRETBOARD=Guitar.png
LEFTFINGER=LeftFinger.png

[TOP STRING] 1st string, E4
; fret 0
Left=11
Top=4
Key=E
; fret 1
Left=68
Top=4
Key=F
; fret 2
Left=125
Top=4
Key=F#
; fret 3
Left=179
Top=4
Key=G
; fret 4
Left=230
Top=4
Key=G#
; fret 5
Left=278
Top=4
Key=A
; fret 6
Left=324
Top=4
Key=A#
; fret 7
Left=367
Top=4
Key=B
; fret 8
Left=407
Top=4
Key=C+
; fret 9
Left=445
Top=4
Key=C#+
; fret 10
Left=481
Top=4
Key=D+
; fret 11
Left=515
Top=4
Key=D#+
; fret 12
Left=547
Top=4
Key=E+
; fret 13
Left=578
Top=4
Key=F+
; fret 14
Left=606
Top=4
Key=F#+
; fret 15
Left=633
Top=4
Key=G+
; fret 16
Left=659
Top=4
Key=G#+
; fret 17
Left=683
Top=4
Key=A+
; fret 18
Left=706
Top=4
Key=A#+
; fret 19
Left=727
Top=4
Key=B+

[2nd string] B3
; fret 0
Left=11
Top=24
Key=B-
; fret 1
Left=68
Top=24
Key=C
; fret 2
Left=125
Top=24
Key=C#
; fret 3
Left=179
Top=24
Key=D
; fret 4
Left=230
Top=24
Key=D#
; fret 5
Left=278
Top=24
Key=E
; fret 6
Left=324
Top=24
Key=F
; fret 7
Left=367
Top=24
Key=F#
; fret 8
Left=407
Top=24
Key=G
; fret 9
Left=445
Top=24
Key=G#
; fret 10
Left=481
Top=24
Key=A
; fret 11
Left=515
Top=24
Key=A#
; fret 12
Left=547
Top=24
Key=B
; fret 13
Left=578
Top=24
Key=C+
; fret 14
Left=606
Top=24
Key=C#+
; fret 15
Left=633
Top=24
Key=D+
; fret 16
Left=659
Top=24
Key=D#+
; fret 17
Left=683
Top=24
Key=E+
; fret 18
Left=706
Top=24
Key=F+
; fret 19
Left=727
Top=24
Key=F#+

[3rd string] G3
; fret 0
Left=11
Top=44
Key=G-
; fret 1
Left=68
Top=44
Key=G#-
; fret 2
Left=125
Top=44
Key=A-
; fret 3
Left=179
Top=44
Key=A#-
; fret 4
Left=230
Top=44
Key=B-
; fret 5
Left=278
Top=44
Key=C
; fret 6
Left=324
Top=44
Key=C#
; fret 7
Left=367
Top=44
Key=D
; fret 8
Left=407
Top=44
Key=D#
; fret 9
Left=445
Top=44
Key=E
; fret 10
Left=481
Top=44
Key=F
; fret 11
Left=515
Top=44
Key=F#
; fret 12
Left=547
Top=44
Key=G
; fret 13
Left=578
Top=44
Key=G#
; fret 14
Left=606
Top=44
Key=A
; fret 15
Left=633
Top=44
Key=A#
; fret 16
Left=659
Top=44
Key=B
; fret 17
Left=683
Top=44
Key=C+
; fret 18
Left=706
Top=44
Key=C#+
; fret 19
Left=727
Top=44
Key=D+

[4th string] D3
; fret 0
Left=11
Top=64
Key=D-
; fret 1
Left=68
Top=64
Key=D#-
; fret 2
Left=125
Top=64
Key=E-
; fret 3
Left=179
Top=64
Key=F-
; fret 4
Left=230
Top=64
Key=F#-
; fret 5
Left=278
Top=64
Key=G-
; fret 6
Left=324
Top=64
Key=G#-
; fret 7
Left=367
Top=64
Key=A-
; fret 8
Left=407
Top=64
Key=A#-
; fret 9
Left=445
Top=64
Key=B-
; fret 10
Left=481
Top=64
Key=C
; fret 11
Left=515
Top=64
Key=C#
; fret 12
Left=547
Top=64
Key=D
; fret 13
Left=578
Top=64
Key=D#
; fret 14
Left=606
Top=64
Key=E
; fret 15
Left=633
Top=64
Key=F
; fret 16
Left=659
Top=64
Key=F#
; fret 17
Left=683
Top=64
Key=G
; fret 18
Left=706
Top=64
Key=G#
; fret 19
Left=727
Top=64
Key=A

[5th string] A2
; fret 0
Left=11
Top=84
Key=A--
; fret 1
Left=68
Top=84
Key=A#--
; fret 2
Left=125
Top=84
Key=B--
; fret 3
Left=179
Top=84
Key=C-
; fret 4
Left=230
Top=84
Key=C#-
; fret 5
Left=278
Top=84
Key=D-
; fret 6
Left=324
Top=84
Key=D#-
; fret 7
Left=367
Top=84
Key=E-
; fret 8
Left=407
Top=84
Key=F-
; fret 9
Left=445
Top=84
Key=F#-
; fret 10
Left=481
Top=84
Key=G-
; fret 11
Left=515
Top=84
Key=G#-
; fret 12
Left=547
Top=84
Key=A-
; fret 13
Left=578
Top=84
Key=A#-
; fret 14
Left=606
Top=84
Key=B-
; fret 15
Left=633
Top=84
Key=C
; fret 16
Left=659
Top=84
Key=C#
; fret 17
Left=683
Top=84
Key=D
; fret 18
Left=706
Top=84
Key=D#
; fret 19
Left=727
Top=84
Key=E

[6th string] E2
; fret 0
Left=11
Top=104
Key=E--
; fret 1
Left=68
Top=104
Key=F--
; fret 2
Left=125
Top=104
Key=F#--
; fret 3
Left=179
Top=104
Key=G--
; fret 4
Left=230
Top=104
Key=G#--
; fret 5
Left=278
Top=104
Key=A--
; fret 6
Left=324
Top=104
Key=A#--
; fret 7
Left=367
Top=104
Key=B--
; fret 8
Left=407
Top=104
Key=C-
; fret 9
Left=445
Top=104
Key=C#-
; fret 10
Left=481
Top=104
Key=D-
; fret 11
Left=515
Top=104
Key=D#-
; fret 12
Left=547
Top=104
Key=E-
; fret 13
Left=578
Top=104
Key=F-
; fret 14
Left=606
Top=104
Key=F#-
; fret 15
Left=633
Top=104
Key=G-
; fret 16
Left=659
Top=104
Key=G#-
; fret 17
Left=683
Top=104
Key=A-
; fret 18
Left=706
Top=104
Key=A#-
; fret 19
Left=727
Top=104
Key=B-
