"""Shared pieces of the sound and music generators: signal building blocks
over numpy arrays of float samples (mono, RATE Hz, -1..1), sox for filters
and reverb, and oggenc for the Ogg Vorbis files.

Everything is repeatable: noise comes from generators seeded by the caller,
sox runs with its repeatable switch, and oggenc gets a fixed stream serial
number, so the same sources give the same bytes."""
import os
import subprocess
import tempfile
import wave
import zlib

import numpy as np

RATE = 44100
# Vorbis quality: 4 is about 128 kbit/s for stereo, transparent for effects.
VORBIS_QUALITY = "4"


def seconds(n):
    return n / RATE


def samples(duration):
    return int(round(duration * RATE))


def time_axis(duration):
    return np.arange(samples(duration)) / RATE


def rng(seed):
    return np.random.default_rng(seed)


def curve(start, end, n, shape=1.0):
    """n values from start to end; shape > 1 bends towards the end value late,
    shape < 1 early."""
    t = np.linspace(0.0, 1.0, n, endpoint=False) ** shape
    return start + (end - start) * t


def glide(start, end, n):
    """A pitch sweep from start to end Hz, even in octaves."""
    return start * (end / start) ** np.linspace(0.0, 1.0, n, endpoint=False)


def phase_of(freq):
    """Running phase in cycles of a frequency array."""
    return np.cumsum(freq) / RATE


def sine(freq, phase=0.0):
    return np.sin(2 * np.pi * (phase_of(freq) + phase))


def triangle(freq):
    p = phase_of(freq) % 1.0
    return 4 * np.abs(p - 0.5) - 1


def square(freq, duty=0.5):
    p = phase_of(freq) % 1.0
    return np.where(p < duty, 1.0, -1.0)


def saw(freq):
    p = phase_of(freq) % 1.0
    return 2 * p - 1


def noise(n, seed):
    return rng(seed).random(n) * 2 - 1


def decay(n, time_constant):
    """Exponential fall to 1/e after time_constant seconds."""
    return np.exp(-np.arange(n) / (time_constant * RATE))


def adsr(n, attack, decay_time, sustain, release):
    """Attack, decay and release in seconds; the sustain fills the rest."""
    a, d, r = samples(attack), samples(decay_time), samples(release)
    s = max(0, n - a - d - r)
    parts = [np.linspace(0, 1, a, endpoint=False), np.linspace(1, sustain, d, endpoint=False),
             np.full(s, sustain), np.linspace(sustain, 0, r)]
    env = np.concatenate(parts)
    return np.pad(env, (0, max(0, n - len(env))))[:n]


def fade(x, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends, so no sound starts or stops with a click."""
    x = x.copy()
    a, b = min(len(x), samples(fade_in)), min(len(x), samples(fade_out))
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def mix(*parts, length=None):
    """Sum of (start seconds, signal) pairs."""
    end = max(samples(at) + len(sig) for at, sig in parts)
    out = np.zeros(max(end, samples(length) if length else 0))
    for at, sig in parts:
        i = samples(at)
        out[i:i + len(sig)] += sig
    return out


def pad(x, after):
    return np.concatenate([x, np.zeros(samples(after))])


def one_pole_lowpass(x, cutoff):
    """A gentle lowpass; cutoff may be an array (a sweeping filter)."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * cutoff / RATE)
    out = np.empty_like(x)
    y = 0.0
    for i in range(len(x)):
        y += a[i] * (x[i] - y)
        out[i] = y
    return out


def karplus_strong(freq, duration, seed, damping=0.996, brightness=0.5):
    """A plucked string: a noise burst through a delay line with averaging."""
    n = samples(duration)
    period = max(2, int(round(RATE / freq)))
    line = list(noise(period, seed))
    out = np.empty(n)
    previous = 0.0
    for i in range(n):
        k = i % period
        current = line[k]
        out[i] = current
        line[k] = damping * (brightness * current + (1 - brightness) * previous)
        previous = current
    return out


# With headroom, a signal goes through sox at this peak.
HEADROOM_PEAK = 0.25


def sox(x, *effects, headroom=False):
    """Runs a mono signal through a sox effect chain (repeatable mode).
    sox clips at full scale, on the way in and out: with headroom the signal
    goes through at HEADROOM_PEAK and comes back at its own level, so that a
    chain of filters and reverb clips nothing (not for effects whose sound
    depends on the level, such as overdrive)."""
    gain = 1.0
    if headroom:
        top = np.max(np.abs(x)) if len(x) else 0.0
        gain = top / HEADROOM_PEAK if top > 0 else 1.0
    command = ["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", "1", "-",
               "-t", "f32", "-r", str(RATE), "-c", "1", "-"] + [str(e) for e in effects]
    done = subprocess.run(command, input=(x / gain).astype("<f4").tobytes(), capture_output=True, check=True)
    return np.frombuffer(done.stdout, dtype="<f4").astype(float) * gain


def normalize(x, peak):
    top = np.max(np.abs(x))
    return x if top == 0 else x * (peak / top)


# Small speakers give little below this: loudness is compared above it.
SPEAKER_HZ = 250.0


def loudness_above(x, hz=SPEAKER_HZ):
    """The rms level in dB of what a mono signal has above hz (its spectrum
    cut below hz), over the part of it that sounds: the frames of 10 ms
    whose level is within 30 dB of the loudest frame's."""
    spectrum = np.fft.rfft(x)
    spectrum[np.fft.rfftfreq(len(x), 1.0 / RATE) < hz] = 0.0
    high = np.fft.irfft(spectrum, len(x))
    frame = max(1, RATE // 100)
    count = len(high) // frame
    if count == 0:
        return -120.0
    power = np.mean(high[:count * frame].reshape(count, frame) ** 2, axis=1)
    sounding = power[power >= np.max(power) * 1e-3]
    return float(10 * np.log10(max(np.mean(sounding), 1e-12)))


def trim_tail(x, threshold=0.0005, keep=0.02):
    """Drops the silent end, keeping a short ramp."""
    loud = np.nonzero(np.abs(x) > threshold)[0]
    if len(loud) == 0:
        return x
    end = min(len(x), loud[-1] + samples(keep))
    return fade(x[:end], 0.0, keep)


def write_wav(path, channels):
    """16-bit PCM WAV of one or two float channels."""
    data = np.stack(channels, axis=1) if len(channels) > 1 else channels[0][:, None]
    pcm = np.clip(np.round(data * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def serial_of(name):
    """A fixed Ogg stream serial number per file name."""
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


# Highest decoded peak allowed; the encoder's ringing on sharp transients
# can add a decibel or more to the source's peak.
PEAK_CEILING = 0.89
ENCODE_TRIES = 4


def write_ogg(path, channels, quality=VORBIS_QUALITY):
    """Encodes float channels to Ogg Vorbis at path, lowering the level
    until the decoded peak stays under the ceiling."""
    gain = 1.0
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.wav")
        for _ in range(ENCODE_TRIES):
            write_wav(source, [c * gain for c in channels])
            subprocess.run(["oggenc", "-Q", "-q", quality, "-s", str(serial_of(os.path.basename(path))),
                            "-o", path, source], check=True)
            peak = float(np.max(np.abs(decode_ogg(path))))
            if peak <= PEAK_CEILING:
                return
            gain *= PEAK_CEILING / peak * 0.98
        raise RuntimeError("%s: decoded peak %.3f stays above %.2f" % (path, peak, PEAK_CEILING))


def decode_ogg(path):
    """The decoded samples of an Ogg file as floats, shape (frames, channels)."""
    with tempfile.TemporaryDirectory() as folder:
        decoded = os.path.join(folder, "decoded.wav")
        subprocess.run(["oggdec", "-Q", "-o", decoded, path], check=True)
        with wave.open(decoded, "rb") as w:
            channels = w.getnchannels()
            pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return pcm.reshape(-1, channels) / 32768.0
