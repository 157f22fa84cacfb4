! Helpers that record one case of a table: the format, the list items with their exact
! bits, and the records the run-time wrote (or the values it read).
module format_cases_io
  use, intrinsic :: ieee_arithmetic
  implicit none
  integer, parameter :: dp = kind(1.0d0), i8 = selected_int_kind(18)
  integer, parameter :: scr = 20, tab = 21
contains

  subroutine open_table(path)
    character(*), intent(in) :: path
    open(tab, file=path, status='replace', action='write')
    write(tab, '(a)') '# Facts about gfortran formatted I/O, written by scripts/fortran/generate_format_tables.sh.'
    write(tab, '(a)') '# Blocks: case / fmt TEXT / items (i4 N, i8 N, r4 HEX, r8 HEX, l T|F, a LEN [TEXT])'
    write(tab, '(a)') '# with out [RECORD] lines (output) or in [RECORD] + iostat N (input) / end.'
  end subroutine

  ! Starts an output case: the format text and a fresh scratch unit for the records.
  subroutine begin(fmt)
    character(*), intent(in) :: fmt
    write(tab, '(a)') 'case'
    write(tab, '(a,a)') 'fmt ', fmt
    open(scr, status='scratch', form='formatted', action='readwrite')
  end subroutine

  ! Starts an input case: the format text and the input records written to the scratch unit.
  subroutine begin_read(fmt, records, n)
    character(*), intent(in) :: fmt
    character(*), intent(in) :: records(:)
    integer, intent(in) :: n
    integer :: i
    write(tab, '(a)') 'case'
    write(tab, '(a,a)') 'fmt ', fmt
    open(scr, status='scratch', form='formatted', action='readwrite')
    do i = 1, n
      write(tab, '(3a)') 'in [', trim(records(i)), ']'
      write(scr, '(a)') trim(records(i))
    end do
    rewind(scr)
  end subroutine

  ! Starts an input case of one record.
  subroutine begin_read1(fmt, text)
    character(*), intent(in) :: fmt, text
    character(len=80) :: records(1)
    records(1) = text
    call begin_read(fmt, records, 1)
  end subroutine

  subroutine it_i(v)
    integer, intent(in) :: v
    write(tab, '(a,i0)') 'i4 ', v
  end subroutine

  subroutine it_i8(v)
    integer(i8), intent(in) :: v
    write(tab, '(a,i0)') 'i8 ', v
  end subroutine

  subroutine it_r4(v)
    real, intent(in) :: v
    write(tab, '(a,z8.8)') 'r4 ', transfer(v, 0)
  end subroutine

  subroutine it_r8(v)
    real(dp), intent(in) :: v
    write(tab, '(a,z16.16)') 'r8 ', transfer(v, 0_i8)
  end subroutine

  subroutine it_l(v)
    logical, intent(in) :: v
    write(tab, '(a,l1)') 'l ', v
  end subroutine

  subroutine it_a(v)
    character(*), intent(in) :: v
    write(tab, '(a,i0,3a)') 'a ', len(v), ' [', v, ']'
  end subroutine

  ! Ends an output case: copies every record of the scratch unit, exactly, into the table.
  subroutine finish()
    character(len=2000) :: line
    integer :: n, ios
    rewind(scr)
    do
      read(scr, '(a)', advance='no', size=n, iostat=ios) line
      if (is_iostat_end(ios)) exit
      write(tab, '(3a)') 'out [', line(1:n), ']'
    end do
    close(scr)
    write(tab, '(a)') 'end'
  end subroutine

  ! Ends an input case: the iostat of the read (values follow through the it_ routines).
  subroutine read_status(ios)
    integer, intent(in) :: ios
    close(scr)
    write(tab, '(a,i0)') 'iostat ', ios
  end subroutine

  subroutine end_case()
    write(tab, '(a)') 'end'
    flush(tab)
  end subroutine

  function inf() result(x)
    real(dp) :: x
    x = ieee_value(x, ieee_positive_inf)
  end function

  function nan() result(x)
    real(dp) :: x
    x = ieee_value(x, ieee_quiet_nan)
  end function

end module format_cases_io
