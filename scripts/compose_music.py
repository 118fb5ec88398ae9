#!/usr/bin/env python3
"""Composes the level scores, the level backings, the menu music and the effects.

Writes data/levels/level<N>Score.json, data/arrangements/*.json and data/effects/*.json. The
output is committed; run this again only to recompose (it is seeded, so it writes the same files).
Steps are eighth notes; a bar of 4/4 is eight steps.
"""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
PITCH_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
F3, F2 = 53, 41
LOW_INSTRUMENTS = {"celliStaccato", "tromboneStaccato"}
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
MIXOLYDIAN = [0, 2, 4, 5, 7, 9, 10]
PC = {n: i for i, n in enumerate(PITCH_NAMES)}

# General MIDI drum keys
KICK, STICK, SNARE, CLAP, HAT, PEDAL, OPEN_HAT, CRASH, RIDE = 36, 37, 38, 39, 42, 44, 46, 49, 51
TAMB, CABASA, SHAKER, CLAVES, WOOD_HI, WOOD_LO, TRIANGLE, LOW_TOM, MID_TOM = 54, 69, 70, 75, 76, 77, 81, 45, 47


def lowest(instrument):
    return F2 if instrument in LOW_INSTRUMENTS else F3


def sample(instrument, index):
    key = lowest(instrument) + index
    return {"name": "%s-%d-%s" % (instrument, key // 12 - 1, PITCH_NAMES[key % 12]), "index": index}


# ---- harmony -------------------------------------------------------------

def parse_chord(symbol):
    """'Dm', 'Bb', 'G7', 'Em7', 'Fmaj7', 'Bdim' -> (root pitch class, pitch classes)."""
    root = symbol[:2] if len(symbol) > 1 and symbol[1] == "b" else symbol[:1]
    quality = symbol[len(root):]
    r = PC[root]
    shapes = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10], "maj7": [0, 4, 7, 11],
              "dim": [0, 3, 6], "sus": [0, 5, 7], "add9": [0, 4, 7, 2]}
    return r, [(r + i) % 12 for i in shapes[quality]]


def voicing(pcs, previous, low=55, high=74, size=None):
    """The chord's notes in [low, high], as close as possible to the previous voicing."""
    pcs = pcs[:size] if size else pcs
    candidates = []
    for base in range(low, high - 6):
        notes = []
        for pc in pcs:
            k = base
            while k % 12 != pc:
                k += 1
            notes.append(k)
        notes.sort()
        if notes[-1] <= high:
            candidates.append(notes)
    if previous is None:
        return candidates[len(candidates) // 2]
    return min(candidates, key=lambda c: (sum(abs(a - b) for a, b in zip(c, previous)), c))


# ---- melody --------------------------------------------------------------

class Melodist:
    """Writes a melody over a chord list from short motifs, so that phrases repeat and vary."""

    def __init__(self, tonic, scale, low_key, rng):
        self.tonic, self.scale, self.low, self.rng = tonic, scale, low_key, rng
        self.scale_keys = [k for k in range(low_key, low_key + 24) if (k - tonic) % 12 in scale]
        self.last = None

    def nearest(self, keys, target):
        return min(keys, key=lambda k: (abs(k - target), k))

    def motif(self, rhythms, bars=4, cadence=([0], [0, 4])):
        """A phrase plan: per bar a list of (offset, move); a move is a scale step from the last note
        or 'C' (land on a chord tone near the last note, leaning the given way)."""
        plan = []
        direction, run = self.rng.choice([1, -1]), 0
        for b in range(bars):
            rhythm = self.rng.choice(cadence) if b == bars - 1 else self.rng.choice(rhythms)
            moves = []
            for j, offset in enumerate(rhythm):
                if b == bars - 1 and j == len(rhythm) - 1:
                    moves.append((offset, ("R", 0)))
                elif offset in (0, 4):
                    moves.append((offset, ("C", direction * self.rng.choice([2, 3, 4, 5]))))
                else:
                    moves.append((offset, ("S", direction * self.rng.choice([1, 1, 1, 2]))))
                run += 1
                # Lines rise or fall for a few notes and then turn, so phrases make arches.
                if run >= self.rng.choice([2, 3, 3, 4]):
                    direction, run = -direction, 0
            plan.append(moves)
        return plan

    def play(self, plan, chords, first_step, center=None):
        """Realises a plan over chords (one per bar) from first_step; returns [(step, key)]."""
        notes = []
        if self.last is None:
            self.last = center or self.low + 12
        for b, moves in enumerate(plan):
            pcs = parse_chord(chords[b % len(chords)])[1]
            chord_keys = [k for k in range(self.low, self.low + 24) if k % 12 in pcs]
            for offset, (kind, amount) in moves:
                if kind == "R":
                    roots = [k for k in chord_keys if k % 12 == pcs[0]] or chord_keys
                    key = self.nearest(roots, self.last)
                elif kind == "C":
                    key = self.nearest([k for k in chord_keys if k != self.last] or chord_keys, self.last + amount)
                else:
                    at = self.nearest(self.scale_keys, self.last)
                    i = self.scale_keys.index(at) + amount
                    if i < 1 or i > len(self.scale_keys) - 2:
                        i = self.scale_keys.index(at) - amount
                    key = self.scale_keys[max(0, min(len(self.scale_keys) - 1, i))]
                # Pull back toward the middle of the range so that the line never sticks at an edge.
                if key > self.low + 21:
                    key -= 12 if key - 12 >= self.low else 0
                if key < self.low + 2:
                    key += 12
                self.last = key
                notes.append((first_step + b * 8 + offset, key))
        return notes


# ---- scores --------------------------------------------------------------

def write_json(path, data, steps_key=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if steps_key:
            head = {k: v for k, v in data.items() if k != steps_key}
            f.write("{\n")
            for k, v in head.items():
                f.write("  %s: %s,\n" % (json.dumps(k), json.dumps(v)))
            f.write("  %s: [\n" % json.dumps(steps_key))
            rows = [json.dumps(s, separators=(", ", ": ")) for s in data[steps_key]]
            f.write(",\n".join("    " + r for r in rows))
            f.write("\n  ]\n}\n")
        else:
            f.write(json.dumps(data, separators=(",", ":")) + "\n")


def score_from(tempo, steps, events, actions):
    """events: {step: [(instrument, index), ...]}; actions: {step: 'KEY:v,...'}"""
    beat_actions = []
    for i in range(steps):
        samples = [sample(ins, idx) for ins, idx in events.get(i, [])]
        beat_actions.append({"activeSamples": samples, "action": actions.get(i, "")})
    return {"tempo": tempo, "beatActions": beat_actions}


# ---- backing styles ------------------------------------------------------

class Backing:
    def __init__(self, tempo, steps, loudness=-19):
        self.tempo, self.steps, self.loudness = tempo, steps, loudness
        self.parts = {}
        self.prev_voicing = {}

    def part(self, name, channel, program, volume=100, pan=64, reverb=40, chorus=0, bank=-1):
        self.parts[name] = {"name": name, "channel": channel, "program": program, "bank": bank, "volume": volume,
                            "pan": pan, "reverb": reverb, "chorus": chorus, "notes": []}

    def note(self, name, step, key, length, velocity):
        if step < self.steps:
            length = min(length, self.steps + 6 - step)
            self.parts[name]["notes"].append([round(step, 3), key, round(length, 3), max(1, min(127, velocity))])

    def chord(self, name, step, symbol, length, velocity, low=55, high=74, size=None):
        v = voicing(parse_chord(symbol)[1], self.prev_voicing.get(name), low, high, size)
        self.prev_voicing[name] = v
        for k in v:
            self.note(name, step, k, length, velocity)

    def drums(self, step, pattern, velocity_scale=1.0):
        """pattern: {key: [(offset, velocity), ...]} over one bar."""
        for key, hits in pattern.items():
            for offset, vel in hits:
                self.note("drums", step + offset, key, 0.5, int(vel * velocity_scale))

    def json(self, loop=False):
        return {"tempo": self.tempo, "steps": self.steps, "loop": loop, "loudness": self.loudness,
                "parts": list(self.parts.values())}


def bass_key(symbol, low=36):
    r = parse_chord(symbol)[0]
    k = low
    while k % 12 != r:
        k += 1
    return k


def fifth_key(symbol, low=36):
    r, pcs = parse_chord(symbol)
    return bass_key(symbol, low) + ((pcs[2] - r) % 12)


def expand(progression, bars):
    return [progression[i % len(progression)] for i in range(bars)]


# ---- the levels ----------------------------------------------------------

def level1():
    tempo, steps = 135, 120
    chords = {0: [4, 7, 12], 8: [2, 7, 11], 12: [4, 9, 12], 16: [5, 9, 12], 32: [7, 12, 16], 40: [7, 11, 16],
              44: [9, 12, 17], 48: [11, 14, 19], 64: [12, 16, 21], 72: [12, 17, 21], 76: [12, 16, 19],
              80: [11, 14, 19], 88: [12, 14, 17, 21], 96: [9, 12, 17], 104: [7, 11, 14], 112: [7, 12, 16]}
    events = {s: [("xylophone", i) for i in idx] for s, idx in chords.items()}
    actions = {0: "TUTORIAL:1", 8: "TUTORIAL:2", 12: "TUTORIAL:3"}
    score = score_from(tempo, steps, events, actions)

    # One chord per half bar, following the xylophone.
    harmony = ["F", "F", "C", "Dm", "Bb", "Bb", "Bb", "C", "F", "F", "Am", "Bb", "C", "C", "C", "C",
               "Dm", "Dm", "Bb", "F", "C", "C", "Gm7", "Gm7", "Bb", "Bb", "C", "C", "F", "F"]
    b = Backing(tempo, steps, loudness=-29)
    b.part("pad", 2, 89, volume=110, reverb=70, chorus=30)
    b.part("bass", 1, 33, volume=84, reverb=30)
    b.part("harp", 3, 46, volume=100, pan=44, reverb=60)
    b.part("drums", 9, 0, volume=70, reverb=30)
    for h, symbol in enumerate(harmony):
        step = h * 4
        b.chord("pad", step, symbol, 4.2, 52, 53, 70)
        b.note("bass", step, bass_key(symbol), 3.6, 78)
        if h % 2 == 1 and h < 28:
            v = voicing(parse_chord(symbol)[1], None, 65, 84)
            for j, k in enumerate(v):
                b.note("harp", step + j * 0.5 + 1, k, 1.5, 48)
        if step >= 8 and h < 28:
            b.drums(step, {SHAKER: [(0, 60), (1, 46), (2, 66), (3, 46)]})
    b.drums(112, {TRIANGLE: [(0, 50)]})
    return score, b.json()


def melodic_level(cfg):
    rng = random.Random(cfg["seed"])
    tempo, bars = cfg["tempo"], sum(s["bars"] for s in cfg["sections"])
    steps = bars * 8
    instruments = cfg["instruments"]
    low = lowest(instruments[0])
    melodist = Melodist(PC[cfg["tonic"]], cfg["scale"], low, rng)
    events, actions = {}, {0: cfg["first"]}
    themes = {}
    bar = 0
    chord_of_bar = []
    section_of_bar = []
    for section in cfg["sections"]:
        prog = expand(section["chords"], section["bars"])
        start = bar * 8
        if bar > 0 and section.get("action"):
            actions[start] = section["action"]
        if section.get("melody", True):
            theme = section.get("theme", section["name"])
            if theme not in themes:
                themes[theme] = [melodist.motif(section["rhythms"], 4, section.get("cadence", ([0], [0, 4])))
                                 for _ in range(2)]
            plans = themes[theme]
            melodist.last = None if section.get("restart") else melodist.last
            for p in range((section["bars"] + 3) // 4):
                plan = plans[p % 2][:section["bars"] - p * 4]
                chunk = prog[p * 4:(p + 1) * 4]
                for s, key in melodist.play(plan, chunk, start + p * 32, low + cfg.get("center", 12)):
                    instrument = instruments[(p + (1 if section.get("swap") else 0)) % len(instruments)] \
                        if cfg.get("alternate") else instruments[0]
                    notes = [(instrument, key - low)]
                    # Phrase openings of a harmonised section get a chord tone below the tune.
                    if section.get("harmony") and (s - start) % 32 in section["harmony"]:
                        pcs = parse_chord(chunk[((s - start) % 32) // 8])[1]
                        below = [k for k in range(key - 9, key - 2) if k % 12 in pcs and k >= low]
                        if below:
                            notes.insert(0, (instrument, max(below) - low))
                    events[s] = notes
        for i in range(section["bars"]):
            chord_of_bar.append(prog[i])
            section_of_bar.append(section)
        bar += section["bars"]
    for s in (0, 1):  # step 0 shares step 1's judging window and stays silent
        events.pop(s, None)
    for s in range(steps - 2, steps):
        events.pop(s, None)
    # The validator keeps sounding steps two apart; the melodist's rhythms already do across bars.
    score = score_from(tempo, steps, events, actions)

    b = Backing(tempo, steps, loudness=cfg.get("backingLoudness", -19))
    cfg["arrange"](b, chord_of_bar, section_of_bar, rng)
    return score, b.json()


# Rhythm banks: offsets within a bar of eight steps, never closer than two.
SPARSE = [[0, 4], [0, 3, 6], [0, 4, 6], [2, 4], [0, 6]]
MEDIUM = [[0, 2, 4], [0, 3, 6], [0, 2, 4, 6], [0, 4, 6], [2, 4, 6], [0, 3, 5]]
BUSY = [[0, 2, 4, 6], [0, 3, 5], [0, 2, 5], [1, 3, 6], [0, 2, 4, 6], [0, 3, 6]]
SYNCO = [[0, 3, 6], [1, 4, 6], [0, 2, 5], [1, 3, 5], [0, 3, 5], [0, 2, 4, 6]]


def arrange_dream(b, chords, sections, rng):
    b.part("pad", 2, 89, volume=112, reverb=80, chorus=40)
    b.part("bass", 1, 33, volume=84, reverb=30)
    b.part("bells", 3, 10, volume=92, pan=90, reverb=75)
    b.part("drums", 9, 0, volume=78, reverb=35)
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        b.chord("pad", s, c, 8.2, 58, 52, 70)
        if i == last:
            b.note("bass", s, bass_key(c), 6, 80)
            b.drums(s, {CRASH: [(0, 50)]})
            continue
        b.note("bass", s, bass_key(c), 3.5, 86)
        b.note("bass", s + 4, bass_key(c) if i % 2 else fifth_key(c), 3.5, 76)
        if sec["name"] != "intro":
            b.drums(s, {KICK: [(0, 80), (5, 50)], STICK: [(4, 56)], HAT: [(2, 36), (6, 36)]})
        if sec["name"] in ("B", "A2"):
            v = voicing(parse_chord(c)[1], None, 74, 90)
            for j, k in enumerate(v + v[::-1][1:]):
                b.note("bells", s + j * 1.0 + 0.5, k, 1.2, 44)


def arrange_baroque(b, chords, sections, rng):
    b.part("strings", 2, 49, volume=108, reverb=60)
    b.part("bass", 1, 43, volume=86, reverb=40)
    b.part("harpsichord", 3, 6, volume=100, pan=84, reverb=45)
    b.part("drums", 9, 0, volume=66, reverb=40)
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        b.chord("strings", s, c, 8.1, 56, 62, 79)
        if i == last:
            b.note("bass", s, bass_key(c, 31), 6, 84)
            b.note("drums", s, 47, 0.5, 60)
            continue
        for o in (0, 2, 4, 6):
            k = bass_key(c, 31) if o in (0, 4) else fifth_key(c, 31) if o == 2 else bass_key(c, 31) + 12
            b.note("bass", s + o, k, 1.6, 84 if o in (0, 4) else 70)
        if sec["name"] != "intro":
            v = voicing(parse_chord(c)[1], None, 67, 84)
            for o in (1, 3, 5, 7):
                for k in v:
                    b.note("harpsichord", s + o, k, 0.7, 46)
            b.drums(s, {SHAKER: [(o, 52 + 16 * (o % 2 == 0)) for o in range(8)], LOW_TOM: [(0, 64)]})


def arrange_march(b, chords, sections, rng):
    b.part("piano", 2, 0, volume=100, reverb=35, pan=70)
    b.part("bass", 1, 58, volume=84, reverb=30)
    b.part("horns", 3, 60, volume=70, reverb=55, pan=50)
    b.part("drums", 9, 0, volume=86, reverb=30)
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        if i == last:
            b.chord("horns", s, c, 6, 70, 53, 70)
            b.note("bass", s, bass_key(c, 29), 6, 88)
            b.drums(s, {CRASH: [(0, 80)], KICK: [(0, 90)]})
            continue
        b.note("bass", s, bass_key(c, 29), 1.8, 92)
        b.note("bass", s + 4, fifth_key(c, 29), 1.8, 84)
        for o in (2, 6):
            b.chord("piano", s + o, c, 1.2, 58, 58, 74)
        if sec["name"] in ("B", "C"):
            b.chord("horns", s, c, 7.5, 52, 53, 70)
        if sec["name"] != "intro":
            roll = [(7, 40), (7.5, 50)] if i % 4 == 3 else []
            b.drums(s, {KICK: [(0, 92), (4, 86)], SNARE: [(2, 70), (6, 74)] + roll,
                        HAT: [(o, 40) for o in range(0, 8, 2)]})
        if i > 0 and sections[i - 1] is not sec:
            b.drums(s, {CRASH: [(0, 70)]})


def arrange_pastoral(b, chords, sections, rng):
    b.part("guitar", 2, 24, volume=104, reverb=50, pan=50)
    b.part("bass", 1, 32, volume=84, reverb=30)
    b.part("strings", 3, 49, volume=100, reverb=70, pan=80)
    b.part("drums", 9, 0, volume=70, reverb=40)
    last = len(chords) - 1
    pattern = [0, 2, 1, 2, 3, 2, 1, 2]
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        v = voicing(parse_chord(c)[1], None, 52, 69, 3)
        v = [bass_key(c, 40)] + v
        if i == last:
            for j, k in enumerate(v):
                b.note("guitar", s + j * 0.25, k, 6, 60)
            b.note("bass", s, bass_key(c, 36), 6, 80)
            continue
        for o, j in enumerate(pattern):
            b.note("guitar", s + o, v[j], 2.0, 60 if o % 2 == 0 else 48)
        b.note("bass", s, bass_key(c, 36), 3.6, 84)
        b.note("bass", s + 4, fifth_key(c, 36), 3.6, 74)
        if sec["name"] in ("B", "A2", "C"):
            b.chord("strings", s, c, 8.1, 48, 60, 76)
        if sec["name"] != "intro":
            b.drums(s, {KICK: [(0, 64), (4, 50)], TAMB: [(2, 40), (6, 44)], CABASA: [(1, 24), (3, 24), (5, 24), (7, 24)]})


def arrange_funk(b, chords, sections, rng):
    b.part("epiano", 2, 4, volume=82, reverb=40, chorus=40, pan=76)
    b.part("bass", 1, 36, volume=96, reverb=20)
    b.part("guitar", 3, 28, volume=96, reverb=30, pan=40)
    b.part("drums", 9, 0, volume=88, reverb=25)
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        r = bass_key(c, 28)
        if i == last:
            b.note("bass", s, r, 6, 96)
            b.chord("epiano", s, c, 6, 66, 57, 74)
            b.drums(s, {CRASH: [(0, 80)], KICK: [(0, 96)]})
            continue
        for o, k, v in [(0, r, 100), (1.5, r + 12, 70), (3, r, 84), (4.5, r + 7, 76), (5, r + 10, 70), (6, r, 86)]:
            b.note("bass", s + o, k, 0.8, v)
        b.chord("epiano", s + 1, c, 0.9, 56, 57, 74)
        b.chord("epiano", s + 4.5, c, 1.2, 60, 57, 74)
        if sec["name"] in ("B", "C", "A2"):
            for o in (1, 3, 5, 7):
                b.note("guitar", s + o, voicing(parse_chord(c)[1], None, 64, 76)[-1], 0.4, 52)
        if sec["name"] != "intro":
            b.drums(s, {KICK: [(0, 100), (3, 70), (5.5, 66)], SNARE: [(2, 84), (6, 88), (7.5, 30)],
                        HAT: [(o * 0.5, 44 if o % 2 == 0 else 26) for o in range(16)]})


def arrange_saloon(b, chords, sections, rng):
    b.part("organ", 2, 16, volume=90, reverb=60, pan=80)
    b.part("bass", 1, 32, volume=86, reverb=35)
    b.part("stride", 3, 0, volume=100, reverb=45, pan=48)
    b.part("drums", 9, 0, volume=78, reverb=40)
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        r = bass_key(c, 36)
        if i == last:
            b.note("bass", s, r, 6, 86)
            b.chord("organ", s, c, 6, 54, 55, 72)
            b.drums(s, {RIDE: [(0, 70)], KICK: [(0, 70)]})
            continue
        # A walking line: root, third, fifth, sixth (or the way back down).
        pcs = parse_chord(c)[1]
        third = r + ((pcs[1] - pcs[0]) % 12)
        walk = [r, third, r + 7, r + 9] if i % 2 == 0 else [r + 12, r + 10, r + 7, third]
        for j, k in enumerate(walk):
            b.note("bass", s + j * 2, k, 1.8, 86 if j % 2 == 0 else 74)
        for o in (2, 6):
            b.chord("stride", s + o, c, 1.4, 52, 55, 72)
        b.chord("organ", s, c, 8.1, 40, 55, 72)
        if sec["name"] != "intro":
            b.drums(s, {RIDE: [(0, 50), (2, 56), (3.33, 34), (4, 50), (6, 56), (7.33, 34)], PEDAL: [(2, 40), (6, 40)],
                        KICK: [(0, 50)], STICK: [(6, 44)]})


def arrange_electro(b, chords, sections, rng):
    b.part("pad", 2, 90, volume=70, reverb=60, chorus=50)
    b.part("sub", 1, 39, volume=92, reverb=15)
    b.part("arp", 3, 81, volume=90, reverb=50, pan=90)
    b.part("drums", 9, 0, volume=92, reverb=25, bank=128)
    b.parts["drums"]["program"] = 25
    last = len(chords) - 1
    for i, c in enumerate(chords):
        s, sec = i * 8, sections[i]
        r = bass_key(c, 29)
        b.chord("pad", s, c, 8.1, 50, 60, 77)
        if i == last:
            b.note("sub", s, r, 6, 96)
            b.drums(s, {CRASH: [(0, 80)], KICK: [(0, 100)]})
            continue
        for o in range(0, 8, 2):
            b.note("sub", s + o, r, 1.5, 92 if o == 0 else 78)
        if sec["name"] in ("B", "C", "A3"):
            v = voicing(parse_chord(c)[1], None, 72, 88)
            for o in range(8):
                b.note("arp", s + o, v[o % len(v)], 0.5, 40 + 8 * (o % 2 == 0))
        if sec["name"] != "intro":
            b.drums(s, {KICK: [(0, 104), (2, 90), (4, 100), (6, 90)], CLAP: [(2, 70), (6, 76)],
                        HAT: [(o + 1, 50) for o in range(0, 8, 2)] + [(o, 24) for o in range(0, 8, 2)]})


def sec(name, bars, chords, rhythms=MEDIUM, **kw):
    d = {"name": name, "bars": bars, "chords": chords, "rhythms": rhythms}
    d.update(kw)
    return d


LEVELS = {
    2: dict(seed=2, tempo=100, tonic="D", scale=DORIAN, instruments=["enigmaPad"], first="NOTE_TYPE_COLLECTION:2,TORUS:6",
            arrange=arrange_dream, sections=[
                sec("intro", 2, ["Dm", "Bb"], melody=False),
                sec("A", 8, ["Dm", "Bb", "F", "C"], SPARSE, action="COLOR:1"),
                sec("B", 8, ["Gm", "Dm", "Bb", "C"], SPARSE, action="TORUS:3,COLOR:2"),
                sec("A2", 8, ["Dm", "Bb", "F", "C"], SPARSE, theme="A", action="TORUS:6,COLOR:1"),
                sec("outro", 2, ["Dm", "Dm"], melody=False, action="TORUS:1")]),
    3: dict(seed=3, tempo=108, tonic="G", scale=MINOR, instruments=["celliStaccato"], first="NOTE_TYPE_COLLECTION:5",
            arrange=arrange_baroque, sections=[
                sec("intro", 2, ["Gm", "D"], melody=False, ),
                sec("A", 8, ["Gm", "Cm", "D", "Gm", "Eb", "Cm", "D7", "Gm"], MEDIUM, action="TORUS:4"),
                sec("B", 8, ["Bb", "F", "Gm", "D", "Eb", "Bb", "Cm", "D"], SPARSE + MEDIUM, action="TORUS:9,COLOR:2"),
                sec("A2", 8, ["Gm", "Cm", "D", "Gm", "Eb", "Cm", "D7", "Gm"], MEDIUM, theme="A", action="TORUS:4,COLOR:0"),
                sec("C", 4, ["Cm", "Gm", "D", "D"], MEDIUM, action="TORUS:5"),
                sec("outro", 2, ["Gm", "Gm"], melody=False, action="TORUS:1")]),
    4: dict(seed=4, tempo=150, tonic="Bb", scale=MAJOR, instruments=["tromboneStaccato"],
            first="NOTE_TYPE_COLLECTION:2,TORUS:2", arrange=arrange_march, sections=[
                sec("intro", 4, ["Bb", "F", "Bb", "F7"], melody=False),
                sec("A", 8, ["Bb", "Eb", "F", "Bb", "Gm", "Cm", "F", "Bb"], MEDIUM, action="TORUS:3,COLOR:1"),
                sec("A1", 8, ["Bb", "Eb", "F", "Bb", "Gm", "Cm", "F7", "Bb"], MEDIUM, theme="A"),
                sec("B", 8, ["Eb", "Bb", "Cm", "F", "Eb", "Bb", "Gm", "F"], SPARSE + MEDIUM, action="TORUS:10,COLOR:3"),
                sec("C", 8, ["Gm", "Dm", "Eb", "F", "Gm", "Dm", "Cm", "F7"], MEDIUM, action="TORUS:7,COLOR:2"),
                sec("A2", 8, ["Bb", "Eb", "F", "Bb", "Gm", "Cm", "F7", "Bb"], MEDIUM, theme="A", action="TORUS:2,COLOR:1"),
                sec("outro", 4, ["Eb", "F", "Bb", "Bb"], melody=False, action="TORUS:1")]),
    5: dict(seed=5, tempo=116, tonic="C", scale=MAJOR, instruments=["fluteStaccato"], first="NOTE_TYPE_COLLECTION:1",
            center=14, arrange=arrange_pastoral, sections=[
                sec("intro", 2, ["C", "G"], melody=False),
                sec("A", 6, ["C", "Am", "F", "G", "C", "G"], MEDIUM, action="TORUS:3"),
                sec("B", 8, ["F", "G", "Em", "Am", "Dm", "G", "C", "C"], MEDIUM, action="TORUS:8"),
                sec("A2", 8, ["C", "Am", "F", "G", "C", "Am", "Dm", "G"], MEDIUM, theme="A", action="TORUS:5,COLOR:1"),
                sec("C", 8, ["Am", "Em", "F", "C", "Dm", "Am", "F", "G"], MEDIUM + SYNCO, action="TORUS:9,COLOR:3"),
                sec("A3", 4, ["C", "Am", "F", "G"], MEDIUM, theme="A", action="TORUS:8,COLOR:1"),
                sec("outro", 4, ["F", "G", "C", "C"], melody=False, action="TORUS:1")]),
    6: dict(seed=6, tempo=120, tonic="E", scale=DORIAN, instruments=["clavi"], first="NOTE_TYPE_COLLECTION:1",
            arrange=arrange_funk, sections=[
                sec("intro", 4, ["Em7", "A7"], melody=False),
                sec("A", 8, ["Em7", "A7", "Em7", "A7", "C", "D", "Em7", "Em7"], SYNCO, action="TORUS:5,COLOR:2"),
                sec("B", 8, ["Am7", "D", "G", "C", "Am7", "D", "Em7", "B7"], MEDIUM + SYNCO, action="TORUS:7,COLOR:3"),
                sec("A2", 8, ["Em7", "A7", "Em7", "A7", "C", "D", "Em7", "Em7"], SYNCO, theme="A", action="TORUS:5,COLOR:2"),
                sec("C", 8, ["C", "D", "Bm", "Em7", "C", "D", "B7", "B7"], BUSY, action="TORUS:10,COLOR:1"),
                sec("A3", 4, ["Em7", "A7", "C", "B7"], SYNCO, theme="A", action="TORUS:6,COLOR:2"),
                sec("outro", 4, ["Em7", "A7", "Em7", "Em7"], melody=False, action="TORUS:1")]),
    7: dict(seed=7, tempo=96, tonic="G", scale=MIXOLYDIAN, instruments=["honkiTonk"], first="NOTE_TYPE_COLLECTION:4,TORUS:7",
            backingLoudness=-21, arrange=arrange_saloon, sections=[
                sec("intro", 4, ["G7", "C7", "G7", "D7"], melody=False),
                sec("A", 12, ["G7", "G7", "G7", "G7", "C7", "C7", "G7", "G7", "D7", "C7", "G7", "D7"], MEDIUM,
                    harmony=(0, 16), action="COLOR:3"),
                sec("B", 12, ["C7", "C7", "G7", "G7", "C7", "C7", "G7", "Em", "Am", "D7", "G7", "D7"], BUSY,
                    harmony=(0,), action="TORUS:4,COLOR:0"),
                sec("A2", 12, ["G7", "G7", "G7", "G7", "C7", "C7", "G7", "G7", "D7", "C7", "G7", "D7"], MEDIUM, theme="A",
                    harmony=(0, 16), action="TORUS:7,COLOR:3"),
                sec("outro", 4, ["C7", "D7", "G7", "G7"], melody=False, action="TORUS:2")]),
    8: dict(seed=8, tempo=138, tonic="F", scale=MINOR, instruments=["distBass", "resClav"], alternate=True,
            first="NOTE_TYPE_COLLECTION:5,TORUS:6", backingLoudness=-21, arrange=arrange_electro, sections=[
                sec("intro", 4, ["Fm", "Db", "Ab", "Eb"], melody=False),
                sec("A", 8, ["Fm", "Db", "Ab", "Eb"], MEDIUM, action="TORUS:3,COLOR:1"),
                sec("B", 8, ["Bbm", "Fm", "Db", "C"], SYNCO, action="TORUS:8,COLOR:2"),
                sec("A2", 8, ["Fm", "Db", "Ab", "Eb"], BUSY, theme="A", swap=True, action="TORUS:6,COLOR:1"),
                sec("C", 8, ["Db", "Eb", "Cm", "Fm", "Db", "Eb", "C", "C"], BUSY, action="TORUS:10,COLOR:3"),
                sec("B2", 8, ["Bbm", "Fm", "Db", "C"], SYNCO, theme="B", swap=True, action="TORUS:9,COLOR:2"),
                sec("A3", 8, ["Fm", "Db", "Ab", "Eb"], BUSY, theme="A", action="TORUS:5,COLOR:0"),
                sec("C2", 8, ["Db", "Eb", "Cm", "Fm", "Db", "Eb", "C", "C"], BUSY, theme="C", swap=True, action="TORUS:10,COLOR:3"),
                sec("outro", 4, ["Db", "C", "Fm", "Fm"], melody=False, action="TORUS:1")]),
}


# ---- menu music and effects ---------------------------------------------

def splash_loop():
    # Slow and open: harp arpeggios under a celesta tune, in the key of the first level.
    b = Backing(84, 64, loudness=-20)
    b.part("pad", 2, 89, volume=76, reverb=90, chorus=40)
    b.part("harp", 3, 46, volume=80, reverb=70, pan=44)
    b.part("celesta", 4, 8, volume=76, reverb=80, pan=84)
    b.part("bass", 1, 32, volume=84, reverb=50)
    prog = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]
    tune = [(0, 77), (3, 76), (4, 72), (8, 74), (12, 69), (16, 70), (19, 72), (20, 74), (24, 72),
            (32, 81), (35, 79), (36, 77), (40, 76), (44, 72), (48, 74), (51, 72), (52, 70), (56, 67)]
    for i, c in enumerate(prog):
        s = i * 8
        b.chord("pad", s, c, 8.3, 50, 53, 70)
        b.note("bass", s, bass_key(c, 36), 7.5, 70)
        v = voicing(parse_chord(c)[1], None, 60, 77)
        for j, k in enumerate([v[0], v[1], v[2], v[0] + 12, v[2], v[1], v[0] + 12, v[1]]):
            b.note("harp", s + j, k, 2.5, 52 + 8 * (j == 0))
    for s, k in tune:
        b.note("celesta", s, k, 2.5, 64)
    return b.json(loop=True)


def selector_loop():
    b = Backing(100, 64, loudness=-20)
    b.part("pad", 2, 89, volume=70, reverb=80, chorus=30)
    b.part("marimba", 3, 12, volume=86, reverb=50, pan=70)
    b.part("bass", 1, 33, volume=88, reverb=30)
    b.part("drums", 9, 0, volume=70, reverb=35)
    prog = ["Bb", "C", "Am", "Dm", "Gm", "C", "F", "F"]
    for i, c in enumerate(prog):
        s = i * 8
        b.chord("pad", s, c, 8.3, 46, 55, 72)
        b.note("bass", s, bass_key(c, 36), 3.5, 78)
        b.note("bass", s + 4, fifth_key(c, 36), 3.5, 68)
        v = voicing(parse_chord(c)[1], None, 65, 81)
        for o, j in zip((0, 1.5, 3, 4, 5.5, 6.5), (0, 1, 2, 1, 2, 0)):
            b.note("marimba", s + o, v[j] if o < 4 else v[j] + (12 if j == 0 else 0), 1.0, 60 + 10 * (o == 0))
        b.drums(s, {SHAKER: [(o, 26 + 10 * (o % 2 == 0)) for o in range(8)], WOOD_LO: [(3, 30)]})
    return b.json(loop=True)


def effect(tempo, steps, parts, loudness=-19):
    return {"tempo": tempo, "steps": steps, "loop": False, "loudness": loudness, "parts": parts}


def effects():
    return {
        # A tile settling into place: a wooden knock with a soft marimba body.
        "clackDrop": effect(120, 3, [
            {"name": "wood", "channel": 9, "program": 0, "reverb": 30, "notes": [[0, WOOD_HI, 0.3, 100], [0.12, WOOD_LO, 0.3, 70]]},
            {"name": "body", "channel": 0, "program": 12, "reverb": 40, "notes": [[0, 53, 1, 90], [0, 65, 1, 60]]}]),
        # A rubbery pop: a sine note bent quickly upward over a kalimba pluck.
        "suctionCup": effect(120, 3, [
            {"name": "pop", "channel": 0, "program": 80, "bank": 8, "reverb": 30,
             "notes": [[0, 67, 0.5, 100]], "bends": [[0, 2000], [0.1, 6000], [0.2, 10000], [0.3, 14000], [0.5, 8192]]},
            {"name": "pluck", "channel": 1, "program": 108, "reverb": 50, "notes": [[0.2, 79, 1.5, 80]]}]),
        # A bright celesta trill that settles on the tonic.
        "trill": effect(120, 5, [
            {"name": "trill", "channel": 0, "program": 8, "reverb": 70,
             "notes": [[i * 0.25, 84 if i % 2 == 0 else 86, 0.3, 70 + 3 * i] for i in range(10)] + [[2.5, 89, 2.0, 96]]},
            {"name": "shimmer", "channel": 1, "program": 9, "reverb": 80, "notes": [[2.5, 77, 2.0, 60]]}]),
        # A gentle low "no": two soft marimba tritones sliding down.
        "incorrect": effect(120, 4, [
            {"name": "low", "channel": 0, "program": 12, "reverb": 40,
             "notes": [[0, 55, 1, 92], [0, 61, 1, 80], [1, 54, 2, 88], [1, 60, 2, 76]]},
            {"name": "slide", "channel": 1, "program": 80, "bank": 8, "reverb": 30, "notes": [[0, 48, 2.5, 70]],
             "bends": [[0, 8192], [1, 7000], [1.5, 5000], [2, 3000], [2.5, 8192]]}]),
        # The splash sting: a rising F major arpeggio over a pad.
        "splash1": effect(100, 10, [
            {"name": "celesta", "channel": 0, "program": 8, "reverb": 80,
             "notes": [[i * 0.5, k, 4 - i * 0.4, 70 + 4 * i] for i, k in enumerate([65, 69, 72, 77, 81])]},
            {"name": "harp", "channel": 1, "program": 46, "reverb": 70, "notes": [[0, 53, 6, 70], [0.5, 60, 6, 60]]},
            {"name": "pad", "channel": 2, "program": 89, "reverb": 90, "notes": [[0, 57, 7, 50], [0, 60, 7, 50], [0, 65, 7, 50]]}]),
    }


def main():
    s1, b1 = level1()
    write_json(os.path.join(ROOT, "levels", "level1Score.json"), s1, "beatActions")
    write_json(os.path.join(ROOT, "arrangements", "level1.json"), b1)
    for n, cfg in LEVELS.items():
        score, backing = melodic_level(cfg)
        write_json(os.path.join(ROOT, "levels", "level%dScore.json" % n), score, "beatActions")
        write_json(os.path.join(ROOT, "arrangements", "level%d.json" % n), backing)
    write_json(os.path.join(ROOT, "arrangements", "splash2.json"), splash_loop())
    write_json(os.path.join(ROOT, "arrangements", "levelSelector1.json"), selector_loop())
    for name, data in effects().items():
        write_json(os.path.join(ROOT, "effects", name + ".json"), data)


if __name__ == "__main__":
    main()
