// @vitest-environment node
import { expect, test } from "vitest";
import { readText } from "./readText";

test("a body read part by part decodes characters split between parts", async () => {
  const bytes = new TextEncoder().encode("\uFEFFgrüße 文件 😀 end");
  const parts = [bytes.slice(0, 6), bytes.slice(6, 11), bytes.slice(11, 19), bytes.slice(19)];
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      parts.forEach((part) => controller.enqueue(part));
      controller.close();
    },
  });
  expect(String((await readText(new Response(body))).text)).toBe("grüße 文件 😀 end");
});

test("a body already received is decoded over several tasks, so the page answers meanwhile", async () => {
  const part = new TextEncoder().encode("x".repeat(1024 * 1024));
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (let i = 0; i < 16; i++) controller.enqueue(part);
      controller.close();
    },
  });
  let answered = false;
  setTimeout(() => (answered = true));
  const { text } = await readText(new Response(body));
  expect(text.length).toBe(16 * part.length);
  expect(answered).toBe(true);
});
