#include <optional>
#include <string>

#include "luabind/State.h"
#include "scripthost/DataBuffer.h"

namespace orv {

void RegisterDataBuffer(luabind::State& lua) {
    using B = DataBuffer;
    lua.Class<B>("DataBuffer")
        /// @lua DataBuffer.BIG5Encoding -> TextEncoding -- code page 950, the encoding of its texts
        .StaticReadOnly("BIG5Encoding", [] { return B::BIG5Encoding(); })
        /// @lua DataBuffer.UnicodeEncoding -> TextEncoding -- UTF-16 little-endian
        .StaticReadOnly("UnicodeEncoding", [] { return B::UnicodeEncoding(); })
        /// @lua DataBuffer.New() -> DataBuffer -- an empty buffer for writing
        .Factory([] { return std::make_shared<B>(); })
        /// @lua DataBuffer.New(bytes) -> DataBuffer -- a reader over the bytes; nil: an empty buffer for writing
        .Factory([](std::optional<std::string> bytes) {
            return bytes ? std::make_shared<B>(*bytes) : std::make_shared<B>();
        })
        /// @lua DataBuffer.New(fileName, isWrite) -> DataBuffer -- isWrite false: an empty reader, no file opened
        .Factory([](const std::string& file, bool isWrite) { return std::make_shared<B>(file, isWrite); })
        /// @lua DataBuffer:WriteBoolean(v), WriteByte(v), WriteUInt16(v), WriteUInt32(v), WriteInt32(v), WriteInt64(v)
        .Method("WriteBoolean", &B::WriteBoolean)
        .Method("WriteByte", &B::WriteByte)
        .Method("WriteUInt16", &B::WriteUInt16)
        .Method("WriteUInt32", &B::WriteUInt32)
        .Method("WriteInt32", &B::WriteInt32)
        .Method("WriteInt64", &B::WriteInt64)
        /// @lua DataBuffer:WriteFloat(v), WriteDouble(v) -- big-endian
        .Method("WriteFloat", &B::WriteFloat)
        .Method("WriteDouble", &B::WriteDouble)
        /// @lua DataBuffer:WriteString(text) -- Big5, no length
        .Method("WriteString", [](B& b, const std::string& v) { b.WriteString(v); })
        /// @lua DataBuffer:WriteBytes(bytes), WriteBuffer(bytes)
        .Method("WriteBytes", [](B& b, const std::string& v) { b.WriteBytes(v); })
        .Method("WriteBuffer", [](B& b, const std::string& v) { b.WriteBuffer(v); })
        /// @lua DataBuffer:ReadBoolean(), ReadByte(), ReadUInt16(), ReadUInt32(), ReadInt32(), ReadDouble(), ReadFloat()
        .Method("ReadBoolean", &B::ReadBoolean)
        .Method("ReadByte", &B::ReadByte)
        .Method("ReadUInt16", &B::ReadUInt16)
        .Method("ReadUInt32", &B::ReadUInt32)
        .Method("ReadInt32", &B::ReadInt32)
        .Method("ReadDouble", &B::ReadDouble)
        .Method("ReadFloat", &B::ReadFloat)
        /// @lua DataBuffer:ReadInt64() -> text -- decimal, all 64 bits
        .Method("ReadInt64", &B::ReadInt64)
        /// @lua DataBuffer:ReadString(length) -> text
        .Method("ReadString", &B::ReadString)
        /// @lua DataBuffer:ReadBytes(length) -> bytes|nil; DataBuffer:ReadBuffer() -> bytes
        .Method("ReadBytes", &B::ReadBytes)
        .Method("ReadBuffer", &B::ReadBuffer)
        /// @lua DataBuffer.length -> number -- bytes from the position to the end (a reader: the bytes not yet read)
        .ReadOnly("length", [](const B& b) { return static_cast<double>(b.length()); })
        /// @lua DataBuffer:Seek(position); ToBytes() -> bytes; Flush(); Clear(); Close()
        .Method("Seek", [](B& b, double p) { b.Seek(static_cast<std::int64_t>(p)); })
        .Method("ToBytes", &B::ToBytes)
        .Method("Flush", &B::Flush)
        .Method("Clear", &B::Clear)
        .Method("Close", &B::Close);
}

}  // namespace orv
