// The status line, written only when its text or its look changes: a still
// screen's page does no work in the document.

export class StatusLine {
  constructor(element) {
    this.element = element;
    this.text = null;
    this.trouble = null;
  }

  show(text, trouble) {
    if (text !== this.text) {
      this.element.textContent = text;
      this.text = text;
    }
    if (trouble !== this.trouble) {
      this.element.classList.toggle("trouble", trouble);
      this.trouble = trouble;
    }
  }
}
