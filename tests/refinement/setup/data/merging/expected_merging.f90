! Expected files of the merging tests (intensity_merging_test.cpp), written with the layouts of
! the data reduction file, the merged integrated-intensity file and the rewritten Fourier file.
! The group means, deviations and agreement values are computed here from the members that
! each group must have, so that both the numbers and the columns are checked.
!   plain:   job abc, phase 1 of pattern 2, no propagation vectors, no UB matrix
!   vectors: job abc, phase 12 of pattern 3, one propagation vector, a UB matrix
!   fourier: job abc, P 1 2/m 1, the lines after the space-group and cell reports
! Regenerate in this directory:
!   gfortran expected_merging.f90 -o /tmp/expected_merging && /tmp/expected_merging
program expected_merging
  implicit none
  call plain_case()
  call vector_case()
  call fourier_case()
contains

  ! Mean and deviation of the group spanning positions ini..fin whose members are flagged.
  subroutine group_values(fo, sg, ini, fin, member, fmean, sigg)
    real, intent(in) :: fo(:), sg(:)
    integer, intent(in) :: ini, fin
    logical, intent(in) :: member(:)
    real, intent(out) :: fmean, sigg
    real :: w, v
    integer :: k
    w = 0.0; fmean = 0.0; v = 0.0
    do k = ini, fin
      if (member(k)) w = w + 1.0 / sg(k)**2
    end do
    do k = ini, fin
      if (member(k)) fmean = fmean + (1.0 / sg(k)**2) / w * fo(k)
    end do
    do k = ini, fin
      if (member(k)) v = v + (1.0 / sg(k)**2) / w * (fmean - fo(k))**2
    end do
    ! the deviation of the weighted mean of the members, or their scatter when larger
    sigg = max(1.0 / sqrt(w), sqrt(v))
  end subroutine

  ! Adds the members of a group of more than one to the sums of the internal agreement.
  subroutine add_statistics(fo, sg, ini, fin, member, fmean, neq, s1, s2, s3, s4)
    real, intent(in) :: fo(:), sg(:), fmean
    integer, intent(in) :: ini, fin
    logical, intent(in) :: member(:)
    integer, intent(inout) :: neq
    real, intent(inout) :: s1, s2, s3, s4
    real :: wg, d
    integer :: k
    wg = 0.0
    do k = ini, fin
      if (member(k)) wg = wg + 1.0 / sg(k)**2
    end do
    do k = ini, fin
      if (.not. member(k)) cycle
      d = fmean - fo(k)
      neq = neq + 1
      s1 = s1 + abs(d)
      s2 = s2 + d * d / sg(k)**2 / wg
      s3 = s3 + (fo(k) / sg(k))**2 / wg
      s4 = s4 + fo(k)
    end do
  end subroutine

  subroutine write_statistics(u, n, ng, neq, s1, s2, s3, s4, sgsum)
    integer, intent(in) :: u, n, ng, neq
    real, intent(in) :: s1, s2, s3, s4, sgsum
    write(u, '(a)') ''
    write(u, '(a,i6)') ' => Number of reflections read               : ', n
    write(u, '(a,i6)') ' => Number of valid independent   reflections: ', ng
    write(u, '(a,i6)') ' => Number of equivalent          reflections: ', neq
    write(u, '(a,f6.2)') ' => R-internal for equivalent reflections (%): ', 100.0 * s1 / max(1.0, s4)
    write(u, '(a,f6.2)') ' => R-weighted for equivalent reflections (%): ', 100.0 * sqrt(s2 / max(1.0, s3))
    write(u, '(a,f6.2)') ' => Average sigfob  equivalent reflections   : ', sgsum / real(ng)
  end subroutine

  subroutine detailed_head(u)
    integer, intent(in) :: u
    write(u, '(a)') ''
    write(u, '(a)') '    DETAILED TREATMENT OF REFLECTIONS'
    write(u, '(a)') '    ================================='
    write(u, '(a)') ''
  end subroutine

  subroutine final_head(u)
    integer, intent(in) :: u
    write(u, '(a)') ''
    write(u, '(a)') '  FINAL LIST OF UNIQUE REFLECTIONS'
    write(u, '(a)') '  ================================'
    write(u, '(a)') ''
  end subroutine

  ! Sorted entries 1..7; groups (1,2), (3), (4,6), (5), (7); entry 7's Fcalc is below 0.01.
  ! Fcalc 1234.5678 does not fit F8.4: the merged file gives it in F8.3, the listing asterisks.
  subroutine plain_case()
    integer, parameter :: n = 7, ng = 5
    integer :: hkl(3, n), cod(n), ini(ng), fin(ng), g, k, m, u, v, neq
    real :: fo(n), sg(n), s(n), fc(n), fmean(ng), sigg(ng), s1, s2, s3, s4, sgsum, sfo, sd
    logical :: member(n, ng)
    hkl = reshape([1,0,0, 0,1,0, 1,1,0, 1,1,1, 1,1,-1, -1,1,1, 2,0,0], [3, n])
    fo = [10.0, 12.0, 30.0, 20.0, 40.0, 22.0, 50.0]
    sg = [1.0, 1.0, 3.0, 1.0, 2.0, 1.0, 2.0]
    s = [0.100000, 0.100005, 0.141421, 0.173200, 0.173204, 0.173208, 0.200000]
    fc = [11.5, 11.5, 1234.5678, 5.0, 7.0, 5.0, 0.005]
    cod = [1, 1, 1, 2, 1, 1, 1]
    ini = [1, 3, 4, 5, 7]; fin = [2, 3, 6, 5, 7]
    member = .false.
    member(1:2, 1) = .true.; member(3, 2) = .true.; member(4, 3) = .true.; member(6, 3) = .true.
    member(5, 4) = .true.; member(7, 5) = .true.

    open(newunit=u, file='plain.mrg', status='replace')
    write(u, '(a)') ' DATA REDUCTION FILE '
    write(u, '(a)') ''
    call detailed_head(u)
    write(u, '(a)') '  No    h   k   l   NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda'
    sgsum = 0.0; neq = 0; s1 = 0.0; s2 = 0.0; s3 = 0.0; s4 = 0.0
    do g = 1, ng
      call group_values(fo, sg, ini(g), fin(g), member(:, g), fmean(g), sigg(g))
      sgsum = sgsum + sigg(g)
      m = 0
      do k = ini(g), fin(g)
        if (.not. member(k, g)) cycle
        m = m + 1
        write(u, '(i5,3i4,18x,2f12.3,12x,f10.4)') k, hkl(:, k), fo(k), sg(k), s(k)
      end do
      write(u, "('   =>',3i4,3i6,2f12.3)") hkl(:, ini(g)), m, ini(g), fin(g), fmean(g), sigg(g)
      write(u, '(a)') ''
      if (m > 1) call add_statistics(fo, sg, ini(g), fin(g), member(:, g), fmean(g), neq, s1, s2, s3, s4)
    end do
    call final_head(u)
    write(u, '(a)') '   h   k   l     Fobs        SigmaFobs cod      Fcalc     Sin(Theta)/Lambda'
    open(newunit=v, file='plain_merged.int', status='replace')
    write(v, '(a)') 'Merged test job'
    write(v, '(a)') '(3i4,2f13.4,i3,4f8.4)'
    write(v, '(a)') '!  Lambda  Itypdata  iPow '
    write(v, '(f8.4,2i8)') 0.8, 0, 0
    sfo = 0.0; sd = 0.0
    do g = 1, ng
      k = ini(g)
      sfo = sfo + fmean(g)
      sd = sd + abs(fmean(g) - fc(k))
      write(u, '(3i4,2f13.4,i3,2f8.4)') hkl(:, k), fmean(g), sigg(g), cod(k), fc(k), s(k)
      if (fc(k) <= 0.01) cycle
      if (fc(k) < 1000.0) then
        write(v, '(3i4,2f13.4,i3,2f8.4)') hkl(:, k), fmean(g), sigg(g), cod(k), fc(k), s(k)
      else
        write(v, '(3i4,2f13.4,i3,f8.3,f8.4)') hkl(:, k), fmean(g), sigg(g), cod(k), fc(k), s(k)
      end if
    end do
    call write_statistics(u, n, ng, neq, s1, s2, s3, s4, sgsum)
    write(u, '(a,f6.2)') ' => RF-factor (obs-calc) after averaging     : ', 100.0 * sd / max(sfo, 1.0e-4)
    close(u)
    close(v)
  end subroutine

  ! Sorted entries 1..3 (1 and 2 the same satellite); vector (0.5, 0, 0.25); UB matrix given.
  subroutine vector_case()
    integer, parameter :: n = 3, ng = 2
    integer :: hkl(3, n), ivk(n), cod(n), ini(ng), fin(ng), g, k, m, u, v, neq
    real :: fo(n), sg(n), s(n), fc(n), fmean(ng), sigg(ng), s1, s2, s3, s4, sgsum, sfo, sd, kv(3), ub(3, 3)
    logical :: member(n, ng)
    hkl = reshape([1,0,0, 1,0,0, 0,0,2], [3, n])
    ivk = [1, 1, 0]
    fo = [5.0, 5.5, 100.0]
    sg = [0.5, 0.5, 4.0]
    s = [0.150000, 0.150004, 0.250000]
    fc = [4.0, 4.0, 98.7654]
    cod = [1, 1, 1]
    ini = [1, 3]; fin = [2, 3]
    member = .false.
    member(1:2, 1) = .true.; member(3, 2) = .true.
    kv = [0.5, 0.0, 0.25]
    ub = reshape([0.1, 0.0, 0.0, 0.01, 0.2, 0.0, -0.02, 0.03, 0.125], [3, 3])

    open(newunit=u, file='vectors.mrg', status='replace')
    write(u, '(a)') ' DATA REDUCTION FILE '
    write(u, '(a)') ''
    call detailed_head(u)
    write(u, '(a)') '  No    h   k   l  ivk NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda'
    sgsum = 0.0; neq = 0; s1 = 0.0; s2 = 0.0; s3 = 0.0; s4 = 0.0
    do g = 1, ng
      call group_values(fo, sg, ini(g), fin(g), member(:, g), fmean(g), sigg(g))
      sgsum = sgsum + sigg(g)
      m = 0
      do k = ini(g), fin(g)
        if (.not. member(k, g)) cycle
        m = m + 1
        write(u, '(i5,3i4,i3,18x,2f12.3,12x,f10.4)') k, hkl(:, k), ivk(k), fo(k), sg(k), s(k)
      end do
      write(u, "('   =>',3i4,i3,3i6,2f12.3)") hkl(:, ini(g)), ivk(ini(g)), m, ini(g), fin(g), fmean(g), sigg(g)
      write(u, '(a)') ''
      if (m > 1) call add_statistics(fo, sg, ini(g), fin(g), member(:, g), fmean(g), neq, s1, s2, s3, s4)
    end do
    call final_head(u)
    write(u, '(a)') '   h   k   l ivk        Fobs     SigmaFobs cod    Fcalc    SinT/L     h1      h2      h3'
    open(newunit=v, file='vectors_merged.int', status='replace')
    write(v, '(a)') 'Merged test job'
    write(v, '(a)') '(4i4,2f13.4,i3,4f8.4)'
    write(v, '(a)') '!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat '
    write(v, '(f8.4,2i8,2f10.5,i5)') 1.2, 0, 0, 0.95, 0.9, 1
    do k = 1, 3
      write(v, '(3f9.4)') ub(k, :)
    end do
    write(v, '(i5)') 1
    write(v, '(i5,3f10.5)') 1, kv
    sfo = 0.0; sd = 0.0
    do g = 1, ng
      k = ini(g)
      sfo = sfo + fmean(g)
      sd = sd + abs(fmean(g) - fc(k))
      if (ivk(k) /= 0) then
        write(u, '(3i4,i4,2f13.4,i3,2f10.4,3f8.2)') hkl(:, k), ivk(k), fmean(g), sigg(g), cod(k), fc(k), s(k), &
            real(hkl(:, k)) + kv
        write(v, '(3i4,i4,2f13.4,i3,f8.2,f8.4,3f8.2)') hkl(:, k), ivk(k), fmean(g), sigg(g), cod(k), fc(k), s(k), &
            real(hkl(:, k)) + kv
      else
        write(u, '(3i4,i4,2f13.4,i3,2f10.4,3f8.2)') hkl(:, k), ivk(k), fmean(g), sigg(g), cod(k), fc(k), s(k), &
            real(hkl(:, k))
        write(v, '(3i4,i4,2f13.4,i3,f8.2,f8.4,3f8.2)') hkl(:, k), ivk(k), fmean(g), sigg(g), cod(k), fc(k), s(k), &
            real(hkl(:, k))
      end if
    end do
    call write_statistics(u, n, ng, neq, s1, s2, s3, s4, sgsum)
    write(u, '(a,f6.2)') ' => RF-factor (obs-calc) after averaging     : ', 100.0 * sd / max(sfo, 1.0e-4)
    close(u)
    close(v)
  end subroutine

  ! The Fourier reflection file of the test (in its own order) and, sorted, groups (1),
  ! (2,4,5) by the operators of P 1 2/m 1, (3): what follows the cell report in abc.mrg and
  ! the file rewritten.
  subroutine fourier_case()
    integer, parameter :: n = 5, ng = 3
    integer :: hkl(3, n), ini(ng), fin(ng), g, k, m, u, v, neq
    real :: fo(n), sg(n), s(n), fc(n), ph(n), fmean(ng), sigg(ng), s1, s2, s3, s4, sgsum
    logical :: member(n, ng)
    ! the file as the test writes it
    open(newunit=u, file='fourier_input.fou', status='replace')
    write(u, '(3i4,5f14.6)') 1, 2, 3, 15.5, 180.0, 15.0, 0.5, 0.300000
    write(u, '(3i4,5f14.6)') -1, 2, -3, 15.5, 180.0, 16.0, 1.0, 0.300002
    write(u, '(3i4,5f14.6)') 2, 0, 0, 40.25, 0.0, 41.0, 2.0, 0.150000
    write(u, '(3i4,5f14.6)') 1, -2, 3, 15.5, 180.0, 14.0, 0.5, 0.300004
    write(u, '(3i4,5f14.6)') 3, 0, 1, 8.0, 90.0, 7.5, 0.25, 0.300001
    close(u)
    ! sorted by s
    hkl = reshape([2,0,0, 1,2,3, 3,0,1, -1,2,-3, 1,-2,3], [3, n])
    fc = [40.25, 15.5, 8.0, 15.5, 15.5]
    ph = [0.0, 180.0, 90.0, 180.0, 180.0]
    fo = [41.0, 15.0, 7.5, 16.0, 14.0]
    sg = [2.0, 0.5, 0.25, 1.0, 0.5]
    s = [0.150000, 0.300000, 0.300001, 0.300002, 0.300004]
    ini = [1, 2, 3]; fin = [1, 5, 3]
    member = .false.
    member(1, 1) = .true.; member(2, 2) = .true.; member(4:5, 2) = .true.; member(3, 3) = .true.

    open(newunit=u, file='fourier_tail.mrg', status='replace')
    call detailed_head(u)
    write(u, '(a)') '  No    h   k   l  NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda'
    sgsum = 0.0; neq = 0; s1 = 0.0; s2 = 0.0; s3 = 0.0; s4 = 0.0
    do g = 1, ng
      call group_values(fo, sg, ini(g), fin(g), member(:, g), fmean(g), sigg(g))
      sgsum = sgsum + sigg(g)
      m = 0
      do k = ini(g), fin(g)
        if (.not. member(k, g)) cycle
        m = m + 1
        write(u, '(i5,3i4,18x,2f12.3,12x,f10.4)') k, hkl(:, k), fo(k), sg(k), s(k)
      end do
      write(u, "('   =>',3i4,3i6,2f12.3)") hkl(:, ini(g)), m, ini(g), fin(g), fmean(g), sigg(g)
      write(u, '(a)') ''
      if (m > 1) call add_statistics(fo, sg, ini(g), fin(g), member(:, g), fmean(g), neq, s1, s2, s3, s4)
    end do
    call final_head(u)
    write(u, '(a)') '   h   k   l       Fobs        SigmaFobs       Fcalc       Phase   Sin(Theta)/Lambda'
    open(newunit=v, file='fourier_rewritten.fou', status='replace')
    do g = 1, ng
      k = ini(g)
      write(u, '(3i4,5f14.8)') hkl(:, k), fmean(g), sigg(g), fc(k), ph(k), s(k)
      write(v, '(3i4,2f14.8,f12.4)') hkl(:, k), fmean(g), fc(k), ph(k)
    end do
    call write_statistics(u, n, ng, neq, s1, s2, s3, s4, sgsum)
    close(u)
    close(v)
  end subroutine

end program
