#!/usr/bin/env python3
"""Writes sequencematcher_golden.json: opcodes of the reference difflib.SequenceMatcher
(isjunk=None) for fixed inputs, with and without its automatic junk rule. Run once; the
JSON is committed and read by the C++ test."""
import difflib
import json
import os
import random

rng = random.Random(20240501)


def rand_text(alphabet, n):
    return "".join(rng.choice(alphabet) for _ in range(n))


def mutate(text, alphabet, edits):
    chars = list(text)
    for _ in range(edits):
        op = rng.randrange(3)
        pos = rng.randrange(len(chars) + 1)
        if op == 0 and pos < len(chars):
            chars[pos] = rng.choice(alphabet)
        elif op == 1:
            chars.insert(pos, rng.choice(alphabet))
        elif pos < len(chars):
            del chars[pos]
    return "".join(chars)


hanzi = "的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然于心学么之都好看起发当没成只如事把还用第样道想作种开美总从无情己面最女但现前些所同日手又行意动方期它头经长儿回位分爱老因很给名法间斯知世什两次使身者被高已亲其进此话常与活正感"
cases = [
    ("abxcd", "abcd"),
    ("qabxcd", "abycdf"),
    ("", "abc"),
    ("abc", ""),
    ("", ""),
    ("private Thread currentThread;", "private volatile Thread currentThread;"),
    ("你好世界他们来了", "你好世界她们来了吧"),
    ("aaaaabbbbb", "ababababab"),
    ("abcabcabc", "cbacbacba"),
]
for alphabet, n, edits in [("ab", 60, 8), ("abcd", 250, 20), ("abcdefghij", 400, 40),
                           (hanzi[:30], 300, 25), (hanzi, 1200, 80), ("ab", 500, 60),
                           (hanzi[:8], 900, 120)]:
    a = rand_text(alphabet, n)
    cases.append((a, mutate(a, alphabet, edits)))
    cases.append((rand_text(alphabet, n), rand_text(alphabet, n + 7)))

out = []
for a, b in cases:
    for autojunk in (False, True):
        ops = difflib.SequenceMatcher(None, a, b, autojunk=autojunk).get_opcodes()
        out.append({"a": a, "b": b, "autojunk": autojunk, "opcodes": [list(o) for o in ops]})

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "sequencematcher_golden.json"), "w", encoding="utf-8") as f:
    json.dump(out, f, ensure_ascii=False)
    f.write("\n")
