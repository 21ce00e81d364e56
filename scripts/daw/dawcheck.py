#!/usr/bin/env python3
"""Checks one plug-in format's DAW run and prints one PASS or FAIL line per check.

dawcheck.py TAG WORK EXPECTED_WAV SETTINGS
  TAG           file prefix of the run (vst3, vst2)
  WORK          the run's folder: create_TAG.log, reopen_TAG.log, session_TAG/, out/
  EXPECTED_WAV  the generator export rendered by the processor in process with SETTINGS
  SETTINGS      "label=normalised|..." as given to the host, power on
The exit status is the number of failed checks.
"""
import base64
import math
import os
import re
import struct
import sys

VALUE_TOLERANCE = 1e-6   # normalised parameter values
AUDIO_TOLERANCE = 1e-6   # largest sample difference allowed against the in-process render


def read_wav(path):
    raw = open(path, 'rb').read()
    if raw[:4] != b'RIFF' or raw[8:12] != b'WAVE':
        raise ValueError('not a WAV file: ' + path)
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        cid = raw[pos:pos + 4]
        size = struct.unpack('<I', raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b'fmt ':
            fmt = struct.unpack('<HHIIHH', body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:
                fmt = (struct.unpack('<H', body[24:26])[0],) + fmt[1:]
        elif cid == b'data':
            data = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, _, _, bits = fmt
    if tag == 3 and bits == 32:
        samples = struct.unpack('<%df' % (len(data) // 4), data)
    elif tag == 1 and bits == 16:
        samples = [v / 32768.0 for v in struct.unpack('<%dh' % (len(data) // 2), data)]
    elif tag == 1 and bits == 24:
        samples = [int.from_bytes(data[i:i + 3], 'little', signed=True) / 8388608.0 for i in range(0, len(data) - 2, 3)]
    else:
        raise ValueError('unsupported WAV format in ' + path)
    return channels, rate, samples


def compare(a, b):
    """Largest absolute difference and RMS of the difference; inf when lengths or finiteness differ."""
    if len(a) != len(b) or not all(math.isfinite(x) for x in a) or not all(math.isfinite(x) for x in b):
        return math.inf, math.inf
    if not a:
        return 0.0, 0.0
    worst = max(abs(x - y) for x, y in zip(a, b))
    rms = math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)) / len(a))
    return worst, rms


def host_values(log):
    """Index -> (label, normalised value) from the 'DAW value' lines of a run's log."""
    values = {}
    if os.path.exists(log):
        for line in open(log, encoding='utf-8', errors='replace'):
            parts = line.rstrip('\n').split('\t')
            if len(parts) == 4 and parts[0] == 'DAW value':
                values[int(parts[1])] = (parts[3], float(parts[2]))
    return values


def plugin_state(session_file):
    """The processor's own values (id -> text) from the plug-in chunk of an Ardour session file."""
    if not os.path.exists(session_file):
        return {}
    text = open(session_file, encoding='utf-8', errors='replace').read()
    processor = re.search(r'<Processor [^>]*name="Halvorek"[^>]*>(.*?)</Processor>', text, re.S)
    if not processor:
        return {}
    chunk = re.search(r'<chunk[^>]*>([^<]*)</chunk>', processor.group(1))
    if not chunk:
        return {}
    blob = base64.b64decode(chunk.group(1))
    start, end = blob.find(b'<PARAMS'), blob.find(b'</PARAMS>')
    if start < 0 or end < 0:
        return {}
    xml = blob[start:end].decode('utf-8')
    return dict(re.findall(r'<PARAM id="([^"]+)" value="([^"]+)"/>', xml))


class Report:
    def __init__(self, tag):
        self.tag, self.failures = tag, 0

    def check(self, ok, what, detail=''):
        print('%s %s: %s%s' % ('PASS' if ok else 'FAIL', self.tag, what, ('  (' + detail + ')') if detail else ''))
        if not ok:
            self.failures += 1


def main():
    tag, work, expected_wav, settings = sys.argv[1:5]
    wanted = [item.split('=', 1) for item in settings.split('|') if item]
    report = Report(tag)
    out = os.path.join(work, 'out')

    # Values as the host sees them: the settings took, power went off, and the reopened
    # session lists every value exactly as the saved one.
    saved = host_values(os.path.join(work, 'create_%s.log' % tag))
    reopened = host_values(os.path.join(work, 'reopen_%s.log' % tag))
    by_label = {label: value for label, value in saved.values()}
    for label, value in wanted:
        got = by_label.get(label)
        report.check(got is not None and abs(got - float(value)) <= VALUE_TOLERANCE,
                     'host holds %s = %s after setting it' % (label, value), 'got %s' % got)
    report.check(by_label.get('Power') == 0.0, 'host holds Power = 0 after switching it off', 'got %s' % by_label.get('Power'))
    report.check(len(saved) > 0 and len(reopened) == len(saved),
                 'reopened session lists all %d parameters' % len(saved), 'got %d' % len(reopened))
    differing = ['%s: %.9g -> %.9g' % (saved[i][0], saved[i][1], reopened[i][1])
                 for i in saved if i in reopened and abs(saved[i][1] - reopened[i][1]) > VALUE_TOLERANCE]
    report.check(len(saved) > 0 and not differing, 'every value as saved after reopening', '; '.join(differing))

    # The plug-in's own state, as written by the saving and by the reopened instance.
    state_saved = plugin_state(os.path.join(work, 'session_%s' % tag, 'daw.ardour'))
    state_reopened = plugin_state(os.path.join(work, 'session_%s' % tag, 'reopened.ardour'))
    report.check(len(state_saved) == 19, 'saved plug-in state holds 19 values', 'got %d' % len(state_saved))
    report.check(bool(state_saved) and state_reopened == state_saved, 'reopened plug-in state equals the saved one',
                 ', '.join('%s: %s -> %s' % (k, state_saved.get(k), state_reopened.get(k))
                           for k in sorted(set(state_saved) | set(state_reopened)) if state_saved.get(k) != state_reopened.get(k)))
    for key, value, tolerance in (('preset', 3.0, 0.0), ('power', 0.0, 0.0), ('drive', 6.0, 1e-5), ('Ms', 1.2e6, 1.0)):
        got = float(state_reopened[key]) if key in state_reopened else math.nan
        report.check(abs(got - value) <= tolerance, 'reopened plug-in holds %s = %g' % (key, value), 'got %s' % got)

    # Audio: power off passes the generator through, power on equals the in-process render.
    try:
        _, _, source = read_wav(os.path.join(out, '%s_input.wav' % tag))
        _, _, expected = read_wav(expected_wav)
    except (OSError, ValueError, TypeError) as error:
        report.check(False, 'generator export and in-process render readable', str(error))
        return report.failures
    worst, rms = compare(source, expected)
    report.check(rms > 1e-3, 'in-process render differs from its input', 'RMS difference %.6g' % rms)
    for name, reference, tolerance, meaning in (
            ('reopen_off', source, 0.0, 'equals the input (power off)'),
            ('set', expected, AUDIO_TOLERANCE, 'equals the in-process render'),
            ('reopen_on', expected, AUDIO_TOLERANCE, 'equals the in-process render')):
        path = os.path.join(out, '%s_%s.wav' % (tag, name))
        try:
            _, _, samples = read_wav(path)
        except (OSError, ValueError, TypeError) as error:
            report.check(False, 'export %s %s' % (name, meaning), str(error))
            continue
        worst, rms = compare(samples, reference)
        report.check(worst <= tolerance, 'export %s %s' % (name, meaning), 'largest difference %.3g, RMS %.3g' % (worst, rms))
    return report.failures


if __name__ == '__main__':
    sys.exit(main())
