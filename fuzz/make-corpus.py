#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The seeds are small, real-looking files of each format, written here so
that each byte has a reason. Run it again after changing a seed; it
replaces the folders it writes. Parts of a seed that a target splits are
joined with the target's separator line (fuzz/fuzzinput.h)."""

import pathlib
import shutil
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"
SEP = b"\n====\n"


def utf16le(text, mark=True):
    return (b"\xff\xfe" if mark else b"") + text.encode("utf-16-le")


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


def ini_profile():
    return crlf([
        "[InterFace]",
        "TextColor=16777215",
        "BackColor=10841658",
        "FontHeight=14",
        "ChiFontName=宋体",
        "PictureFilePath=D:\\图片\\背景.bmp",
        "",
        "[ItemInfo]",
        "EntryIndex=8",
        "FileName=Data\\中文测试\\如何使用.txt",
        "[ChiTest]",
        "RecordData=" + letters(records(3)),
    ])


def letters(blob):
    return "".join(chr(65 + (b & 15)) + chr(65 + (b >> 4)) for b in blob)


def record(speed, accuracy, characters, seconds, start):
    return struct.pack("<HHfIId", speed, speed, accuracy, characters, seconds, start)


def records(n):
    out = b""
    for i in range(n):
        out += record(180 - 7 * i, 99.5 - i, 900 + 13 * i, 300 + i, 45123.5 + i / 7)
    return out


def dictionary(name, entries):
    """The dictionary file image: header, records, UTF-16 strings."""
    entries = sorted(entries, key=lambda e: e[0].encode("utf-16-le"))
    header = 84
    strings = b""
    table = b""
    base = header + 12 * len(entries)
    for key, value in entries:
        key_at = base + len(strings)
        strings += key.encode("utf-16-le") + b"\0\0"
        value_at = base + len(strings)
        strings += value.encode("utf-16-le") + b"\0\0"
        table += struct.pack("<III", key_at, value_at, 0)
    size = base + len(strings)
    raw_name = name.encode("utf-16-le")[:70].ljust(72, b"\0")
    return struct.pack("<III", 0x46444300, len(entries), size) + raw_name + table + strings


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def bmp(width, height, pixel):
    row = (pixel * width).ljust((3 * width + 3) // 4 * 4, b"\0")
    data = row * height
    return (b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
            + data)


def gif(width, height):
    """A one-colour GIF: header, a two-entry palette, one LZW-coded image."""
    head = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\x3a\x6e\xa5\xff\xff\xff"
    image = b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    # Minimum code size 2: clear (4), the index 0 for each pixel, end (5),
    # packed as 3-bit codes.
    codes = [4] + [0] * (width * height) + [5]
    bits = 0
    count = 0
    data = bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    return head + image + b"\x02" + bytes([len(data)]) + bytes(data) + b"\x00;"


def scheme(name, user, colours):
    raw = name.encode("utf-16-le")[:62].ljust(64, b"\0")
    return raw + struct.pack("<i7i", user, *colours)


ENGLISH = ("The quick brown fox jumps over the lazy dog.\r\n"
           "Typing is a skill: keep your fingers on the home row, and look at the screen.\r\n"
           "\r\n\tIndented line with a tab, then numbers 0123456789 and symbols ~!@#$%^&*().\r\n")
CHINESE = ("青禾键苑是一个练习打字的程序。\r\n"
           "双手的食指放在F键和J键上，眼睛看着屏幕。\n"
           "先练准确，再练速度，正确率稳定在95%以上再提速。\r\n")
WUBI = "工 了 以 在 有 地 一 上 不 是 中 国 同 民 为 这 我 的 要 和 产 发 人 经 主"

SEEDS = {
    "fuzz_ini_parse": {
        "profile-gbk.tcfg": ini_profile().encode("gbk"),
        "config-utf16.ini": utf16le(crlf(["[Users]", "LastUserName=小明", "ZigenType=1",
                                          "[ZigenWnd]", "Left=120", "Top=80"])),
        "loose-lines.ini": b"; comment\n[Users]\nLastUserName = guest \n  [ Odd ]\nkey\n=value\n"
                           b"[Users]\nZigenType=0\r\nno end",
    },
    "fuzz_dict_load": {
        "wubi.dat": dictionary("五笔86版", [("中", "k"), ("国", "l"), ("中国", "khlg"),
                                            ("人", "w"), ("中国人", "kllw"), ("工", "a")]),
        "pinyin.dat": dictionary("全拼", [("中", "zhong"), ("行", "xing hang"),
                                         ("中国", "zhongguo")]),
        "empty.dat": dictionary("空", []),
    },
    "fuzz_view_settings": {
        "profile.tcfg": ini_profile().encode("gbk"),
        "pages.tcfg": utf16le(crlf(["[InterFace]", "CharExtra=2", "RowExtra=20", "Top=40", "Bottom=10",
                                    "Left=5", "Right=60", "LineCount=0", "FontHeight=24",
                                    "[TestExercise]", "CurPage=3", "CharOffset=17", "SaveCaretPos=1",
                                    "TestModeRandomPage=0", "[ItemInfo]", "EntryIndex=2",
                                    "FileName=Data\\英文打字\\文章练习\\01.txt",
                                    "[EngText]", "ViewMode=1", "[BaseKey]", "ViewMode=0", "ShowKB=1"])),
        # Found by fuzzing: the dialogs' own limits overflowed the box height,
        # and the largest CharExtra the pen position.
        "widest-gap.tcfg": crlf(["[InterFace]", "CharExtra=2147483647", "[ItemInfo]",
                                 "EntryIndex=2"]).encode(),
        "huge.tcfg": crlf(["[InterFace]", "RowExtra=10000", "LineCount=1000000",
                           "CharExtra=2147483000", "[ItemInfo]", "EntryIndex=8", "[ChiTest]",
                           "ViewMode=1"]).encode(),
        "hand-edited.tcfg": crlf(["[InterFace]", "RowExtra=-30", "LineCount=-2", "Top=900",
                                  "CharExtra=99999", "[TestExercise]", "CurPage=-7",
                                  "CharOffset=2147483647", "[ItemInfo]", "EntryIndex=4",
                                  "FileName=..\\..\\etc\\passwd", "[WbBase86]", "ViewMode=7"]).encode(),
    },
    "fuzz_test_records": {
        "three.bin": records(3),
        "ten.bin": records(10),
        "eleven-and-a-half.bin": records(11) + b"\x01" * 12,
    },
    "fuzz_lesson_layout": {
        "utf8-chinese.txt": b"\xef\xbb\xbf" + CHINESE.encode("utf-8"),
        "utf16le-english.txt": utf16le(ENGLISH),
        "utf16be-mixed.txt": b"\xfe\xff" + (CHINESE + ENGLISH).encode("utf-16-be"),
        "gbk-chinese.txt": CHINESE.encode("gbk") + b"\xd6",
        "ansi-english.txt": (ENGLISH * 3).encode("ascii"),
        "wubi-basic.txt": utf16le((WUBI + " ") * 8),
        "long-word.txt": b"x" * 300 + b" " + "键".encode("gbk") * 40,
    },
    # The first byte sets the size of the pieces the lesson is read in.
    "fuzz_lesson_cells": {
        "utf8-in-threes.txt": b"\x02\xef\xbb\xbf" + CHINESE.encode("utf-8"),
        "utf16le-in-ones.txt": b"\x00" + utf16le(ENGLISH),
        "utf16be-in-fives.txt": b"\x04\xfe\xff" + (CHINESE + ENGLISH).encode("utf-16-be"),
        "gbk-in-twos.txt": b"\x01" + CHINESE.encode("gbk") + b"\xd6",
        "binary.txt": b"\x07" + bytes(range(256)),
    },
    "fuzz_tips_file": {
        "tips.txt": utf16le(crlf(["[英文练习]", "双手的食指放在F键和J键上。", "  击键要轻快。  ", "",
                                  "[五笔练习]", "五笔字型把汉字的笔画分为五种。",
                                  "[共有]", "休息一下，眼睛看看远处。", "坐姿要端正。"])),
        "lone-lf.txt": utf16le("[测试]\r\n第一条\n第二条\r\n[错字重练\r\n没有结束的标题] x\r\n最后"),
        "no-mark.txt": "[共有]\r\n没有字节序标记\r\n".encode("utf-16-le"),
    },
    "fuzz_course_list": {
        "course.dat": utf16le(crlf(["Data\\中文测试\\如何使用.txt", "Data\\中文测试\\第二课.txt",
                                    "Users\\小明\\我的课文.txt"])),
        "mixed.dat": utf16le(crlf(["data\\英文打字\\基本键位\\B01.txt", "..\\..\\etc\\passwd",
                                   "  Data\\英文打字\\基本键位\\B02.txt  ", "Users\\Config.ini",
                                   "C:\\lesson.txt"]) + "Data\\last.txt"),
        "odd.dat": utf16le("Data\\a.txt\r\n") + b"\x00",
    },
    "fuzz_chama_hex": {
        "ansi.txt": b"D6D0 B9FA 41 9 4142",
        "unicode.txt": b"4e2d 56FD\td83d de00 0 zz",
        "utf8.txt": "E4B8AD 61 C3A9 E282AC 80 E4B".encode(),
        "text.txt": "键苑 Keywell 〇€é한".encode(),
        # Found by fuzzing: U+FEFF read back from its UTF-8 hex, and GBK's
        # encoder leaving out invisible characters it lacks.
        "invisible.txt": "EFBBBF 41 \ufeff \u200b".encode(),
    },
    "fuzz_dropped_text": {
        "utf8.txt": b"text/plain;charset=utf-8\n" + CHINESE.encode("utf-8"),
        "gbk-and-plain.txt": b"text/plain; charset=\"GBK\"\n" + CHINESE.encode("gbk") + b"\0"
                             + SEP + b"text/plain\nplain text",
        "utf16.txt": b"text/plain;charset=utf-16le\n" + "拖进来的文字".encode("utf-16-le"),
        "links.txt": b"text/uri-list\nfile:///tmp/%E8%AF%BE%E6%96%87.txt\r\nhttp://example.com/a.txt\r\n"
                     + SEP + b"text/html\n<b>no</b>",
    },
    "fuzz_desktop_link": {
        "link.desktop": crlf(["[Desktop Entry]", "Version=1.0", "Type=Link", "Name=第一课",
                              "URL=file://@SCRATCH@%E7%AC%AC%E4%B8%80%E8%AF%BE.txt"]).encode(),
        "application.desktop": crlf(["[Desktop Entry]", "Type=Application", "Exec=keywell",
                                     "[Desktop Action New]", "Type=Link",
                                     "URL=file:///etc/hostname"]).encode(),
        "remote.desktop": b"[Desktop Entry]\nType=Link\nURL=https://example.com/lesson.txt\n",
    },
    "fuzz_load_image": {
        "rgb.png": png(3, 2, [b"\xff\x00\x00\x00\xff\x00\x00\x00\xff", b"\x10\x20\x30" * 3]),
        "blue.bmp": bmp(4, 3, b"\xa5\x6e\x3a"),
        "gray.pgm": b"P2\n3 2\n255\n0 128 255\n255 128 0\n",
        "dot.gif": gif(1, 1),
        "icon.xpm": b'/* XPM */\nstatic char *x[] = {\n"2 2 2 1",\n"a c #FF0000",\n"b c None",\n'
                    b'"ab",\n"ba"};\n',
    },
    "fuzz_zigen_args": {
        "wubi98.txt": b"zigen\x001" + SEP + crlf(["[Users]", "LastUserName=小明", "ZigenType=1",
                                                 "[ZigenWnd]", "Left=300", "Top=-20"]).encode("gbk"),
        "atoi.txt": b"zigen\x00  +0007abc\x00extra" + SEP + utf16le("[Users]\r\nZigenType=0\r\n"),
        "no-argument.txt": b"zigen",
    },
    "fuzz_dict_build": {
        "tab.txt": "中\tk\n国\tl\n中国\tkhlg\n中\tkh\n坏行\n\tx\n".encode(),
        # Found by fuzzing: a zero in a value or key cut the stored string.
        "zero.txt": "中\tx\0k\n中\tk\n国\0\tz\n国\tg\n".encode(),
        "libime.txt": ("KeyCode=abcdefghijklmnopqrstuvwxy\nLength=4\n[Rule]\ne2=p11+p12+p21+p22\n"
                       "e3=p11+p21+p31+p32\na4=p11+p21+p31+n11\n[Data]\nk 中\nkhk 中\nkhkk 中\n"
                       "l 国\nlgyi 国\nw 人\nwwww 人\nkhlg 中国\n").encode()
                      + SEP + b"U+4E2D\tkMandarin\tzh\xc5\x8dng\n"
                      + SEP + "k 中\nl 国\nlgyi 国\n".encode(),
        "rime.txt": ("---\nname: pinyin\nversion: \"1\"\n...\n中\tzhong\t100%\n中\tzhong\t5\n"
                     "行\txing\t80\n行\thang\t20\n中国\tzhong guo\t10\n# comment\n").encode()
                    + SEP + ("U+884C\tkHanyuPinlu\txíng(1000) háng(300)\nU+884C\tkMandarin\txíng\n"
                             "U+4E2D\tkHanyuPinyin\t10016.010:zhōng,zhòng\n"
                             "U+7EFC\tkMandarin\tzōng\nU+5973\tkMandarin\tnǚ\n").encode(),
    },
    "fuzz_decode_multibyte": {
        "utf8.txt": CHINESE.encode("utf-8"),
        "gbk.txt": CHINESE.encode("gbk"),
        "broken.txt": b"\xe4\xb8 \xc3\x28 \xf0\x9f\x98\x80 \xd6\xd0\xd6\x00\x81\x30\x81\x30\xff",
    },
    "fuzz_color_schemes": {
        "two.dat": scheme("夜间", 1, [255, 16777088, 3829050, 16777215, 16777215, 12946778, 12632256])
                   + scheme("自定义1", 1, [1, 2, 3, 4, 5, 6, 7]),
        "long-name-and-rest.dat": scheme("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", 0,
                                         [0] * 7) + b"\x01\x02",
    },
}


def main():
    for target, files in SEEDS.items():
        folder = ROOT / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in files.items():
            if isinstance(data, str):
                data = data.encode()
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
